#!/usr/bin/python3
"""The paint product's image dialogs driven as a person drives them: a
fresh start of the program by its paint name, File > New... with a typed
size, then Canvas > Canvas Size... and Canvas > Image Size... answered with
keys. Each OK changes the image once (read back from the next dialog's
size boxes) and Ctrl+Z gives the size before; a side over the limit is
refused with a message naming it; Escape changes nothing.

usage: paint_dialogs_e2e.py PAINT_PROGRAM ARTEFACTS_DIR
"""
import os
import sys
import time

from storyboard_e2e import HANG, Program, check, limit, run_on_desktop


def inside(w, box):
    return box["x"] <= w["x"] < box["x"] + box["w"] and box["y"] <= w["y"] < box["y"] + box["h"]


def spin_text(program, spin):
    """A spin box's text is its line edit's."""
    edits = [w for w in program.widgets() if w["cls"] == "QLineEdit" and inside(w, spin)]
    check(edits, "the size box %s shows a text" % spin["name"])
    return edits[0]["text"]


def sizes(program, dialog_name):
    dialog = program.find(name=dialog_name, timeout=HANG)
    boxes = {w["name"]: w for w in program.widgets() if inside(w, dialog) and w["cls"] == "QSpinBox"}
    width = boxes.get("widthSpinBox") or boxes.get("resolutionXSpinBox")
    height = boxes.get("heightSpinBox") or boxes.get("resolutionYSpinBox")
    check(width and height, "%s shows its width and height boxes" % dialog_name)
    return width, height, int(spin_text(program, width).split()[0]), int(spin_text(program, height).split()[0])


def current_size(program, desktop, artefacts, name):
    program.menu("Canvas", "Image Size...")
    _, _, w, h = sizes(program, "ImageSizeDialog")
    desktop.screenshot(os.path.join(artefacts, name))
    program.wait_keyboard(program.find(name="ImageSizeDialog"))
    desktop.xdo("key", "Escape")
    program.gone("the image size dialog", name="ImageSizeDialog")
    return w, h


def size_becomes(program, desktop, artefacts, name, want, timeout=HANG):
    """The image's size as the Image Size dialog opens on it, looked at
    again until it is `want` (or passes it, a test) or the limit, a hang
    guard, has passed: the change a dialog's OK starts may still be at
    work when the menu opens."""
    end = time.monotonic() + limit(timeout)
    test = want if callable(want) else lambda got: got == want
    while True:
        desktop.focus("Daubmere")
        got = current_size(program, desktop, artefacts, name)
        if test(got) or time.monotonic() > end:
            return got
        time.sleep(1.0)


def run(desktop, binary, artefacts, scratch):
    program = Program(desktop, binary, [], os.path.join(scratch, "probe"))
    desktop.wait_window("Daubmere", timeout=90)
    program.dismiss_notices()
    program.find(text="File", cls="QAction", timeout=HANG)
    desktop.screenshot(os.path.join(artefacts, "01-started.png"))

    # File > New...: a typed size is a custom size.
    program.menu("File", "New...")
    width, height, _, _ = sizes(program, "NewImageDialog")
    program.type_into(width, "640")
    program.type_into(height, "480")
    desktop.screenshot(os.path.join(artefacts, "02-new-image.png"))
    desktop.xdo("key", "Return")
    program.find(name="m_canvasGLContainerWidget", timeout=HANG)
    check(size_becomes(program, desktop, artefacts, "03-new-size.png", (640, 480)) == (640, 480),
          "File > New... made a 640 x 480 image")

    # Canvas Size...: the width typed with the size unlinked, OK.
    program.menu("Canvas", "Canvas Size...")
    width, _, w, h = sizes(program, "CanvasSizeDialog")
    check((w, h) == (640, 480), "the canvas size dialog opens on the image's size, not %dx%d" % (w, h))
    program.type_into(width, "800")
    desktop.xdo("key", "Tab")
    desktop.screenshot(os.path.join(artefacts, "04-canvas-size.png"))
    desktop.xdo("key", "Return")
    program.gone("the canvas size dialog", name="CanvasSizeDialog")
    resized = size_becomes(program, desktop, artefacts, "05-canvas-resized.png", lambda got: got[0] == 800)
    check(resized[0] == 800, "Canvas Size made the image 800 wide, not %r" % (resized,))

    # Image Size...: a side over the limit is refused and names it; then a
    # smaller width with the height following it.
    program.menu("Canvas", "Image Size...")
    _, height, _, _ = sizes(program, "ImageSizeDialog")
    program.type_into(height, "40000")
    desktop.xdo("key", "Tab")
    desktop.xdo("key", "Return")
    box = program.find(cls="QMessageBox", timeout=HANG)
    desktop.screenshot(os.path.join(artefacts, "06-too-large.png"))
    check(any("32768" in w["text"] for w in program.widgets() if w["cls"] == "QLabel" and inside(w, box)),
          "the refusal names the 32768 pixel limit")
    ok = [w for w in program.widgets() if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK") and inside(w, box)]
    check(ok, "the refusal has its OK button")
    program.click(ok[0])
    # Once the refusal has gone, the dialog is either back for another
    # answer or closed with it.
    program.gone("the refusal", cls="QMessageBox")
    if [w for w in program.widgets() if w["name"] == "ImageSizeDialog"]:
        desktop.xdo("key", "Escape")
        program.gone("the image size dialog", name="ImageSizeDialog")
    desktop.focus("Daubmere")
    check(current_size(program, desktop, artefacts, "07-refused.png") == resized,
          "the refused size changed the image")

    program.menu("Canvas", "Image Size...")
    width, _, _, _ = sizes(program, "ImageSizeDialog")
    program.type_into(width, "400")
    desktop.xdo("key", "Tab")
    desktop.xdo("key", "Return")
    program.gone("the image size dialog", name="ImageSizeDialog")
    want = (400, resized[1] * 400 // 800)
    scaled = size_becomes(program, desktop, artefacts, "08-image-resized.png", want)
    check(scaled == want, "Image Size scaled the image to %r, not 400 wide with its ratio" % (scaled,))

    # Each OK is one undo step.
    desktop.focus("Daubmere")
    desktop.xdo("key", "ctrl+z")
    check(size_becomes(program, desktop, artefacts, "09-undo-1.png", resized) == resized,
          "undo gives the size before Image Size")
    desktop.focus("Daubmere")
    desktop.xdo("key", "ctrl+z")
    check(size_becomes(program, desktop, artefacts, "10-undo-2.png", (640, 480)) == (640, 480),
          "undo gives the size before Canvas Size")


def main():
    binary, artefacts = sys.argv[1:3]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-paint-dialogs.", lambda desktop, scratch: run(desktop, binary, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
