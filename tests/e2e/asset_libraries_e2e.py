#!/usr/bin/python3
"""The asset library manager driven as a person drives it. A project whose
third library names a file instead of a folder opens: the program says it
cannot find or use its libraries, Yes opens the manager with that row
orange, and it is removed after the question. Then from Assets > Asset
Library Manager...: a temporary folder is added (its proposed label taken),
relabelled, moved on disk (its row turns red by itself), pointed at its new
place with Update Location (normal again), Beta is merged into Alpha and the
temporary library removed after the question. Saved and read back from the
project and panel files: one library left, and every model and clip that
named Beta names Alpha.

usage: asset_libraries_e2e.py PROGRAM TOOL ARTEFACTS_DIR
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import Failure, Program, check, run_on_desktop  # noqa: E402

GREEN, ORANGE, RED = (123, 255, 111), (255, 177, 51), (253, 106, 99)


def near(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def squares(img, tree):
    """The state squares down the location column, top to bottom: the
    colour of each 12-pixel block found there."""
    found, y = [], tree["y"] + 20
    x0, x1 = tree["x"] + 240, min(tree["x"] + 300, tree["x"] + tree["w"])
    while y < tree["y"] + tree["h"]:
        hit = None
        for x in range(x0, x1):
            c = img.getpixel((x, y))[:3]
            for colour in (GREEN, ORANGE, RED):
                if near(c, colour) and all(near(img.getpixel((x + d, y + e))[:3], colour)
                                           for d in (0, 4, 8) for e in (0, 4, 8)):
                    hit = (colour, y)
                    break
            if hit:
                break
        if hit:
            found.append(hit)
            y += 14
        else:
            y += 1
    return found


def rows(p, desktop, tree, artefacts, name):
    img = desktop.screenshot(os.path.join(artefacts, name + ".png"))
    return squares(img, tree)


def wait_rows(p, desktop, tree, artefacts, name, test, timeout=8):
    end = time.monotonic() + timeout
    while True:
        found = rows(p, desktop, tree, artefacts, name)
        if test([c for c, _ in found]) or time.monotonic() > end:
            return found
        time.sleep(0.5)


def button(p, dialog, name):
    """The dialog's own button of that name (palettes have buttons of the
    same names)."""
    for w in p.widgets():
        if (w["name"] == name and dialog["x"] <= w["x"] < dialog["x"] + dialog["w"] and
                dialog["y"] <= w["y"] < dialog["y"] + dialog["h"]):
            return w
    raise Failure("the manager shows no %s" % name)


def pick_row(p, tree, found, index):
    p.click({"x": tree["x"] + 20, "y": found[index][1] + 6, "w": 100, "h": 1}, dx=60, dy=0)


def answer_folder(p, desktop, path):
    try:
        dialog = p.find(cls="QFileDialog", timeout=15)
    except Failure:
        desktop.screenshot(os.path.join(os.environ.get("E2E_DEBUG", "/tmp"), "no-folder-dialog.png"))
        raise Failure("no folder dialog; on screen: %r" % sorted({w["cls"] for w in p.widgets()}))
    edit = p.find(name="fileNameEdit", timeout=10)
    p.type_into(edit, path)
    time.sleep(0.5)
    # A completion list may take Return: the dialog's own button instead.
    choose = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"].replace("&", "") in ("Choose", "Open")
              and dialog["x"] <= w["x"] < dialog["x"] + dialog["w"] and dialog["y"] <= w["y"] < dialog["y"] + dialog["h"]]
    # The first click may only close a completion list.
    for _ in range(3):
        if choose:
            p.click(choose[0])
        else:
            desktop.xdo("key", "Return")
        end = time.monotonic() + 3
        while time.monotonic() < end and any(w["cls"] == "QFileDialog" for w in p.widgets()):
            time.sleep(0.2)
        if not any(w["cls"] == "QFileDialog" for w in p.widgets()):
            break
    check(not any(w["cls"] == "QFileDialog" for w in p.widgets()), "the folder dialog took %s" % path)
    return dialog


def answer_text(p, desktop, text=None):
    p.find(cls="QInputDialog", timeout=15)
    if text is not None:
        desktop.xdo("key", "--clearmodifiers", "ctrl+a")
        desktop.xdo("type", "--delay", "20", text)
    desktop.xdo("key", "Return")
    time.sleep(0.8)


def libraries(tool, project):
    out = subprocess.run([tool, "project-libraries", project], capture_output=True, text=True)
    check(out.returncode == 0, "the saved project reads back: " + out.stderr)
    lines = out.stdout.splitlines()
    pick = lambda prefix: [l[len(prefix):].split("\t") for l in lines if l.startswith(prefix)]
    return pick("library="), pick("model="), pick("clip=")


def run(desktop, binary, tool, artefacts, scratch):
    libs = os.path.join(scratch, "libs")
    a, b, temp, moved = (os.path.join(libs, n) for n in ("A", "B", "Temp.lib", "Temp moved"))
    for d in (a, b, temp):
        os.makedirs(d, exist_ok=True)
    for d in (a, b):
        with open(os.path.join(d, "voice.wav"), "wb") as f:
            f.write(b"RIFF")
        with open(os.path.join(d, "chair.obj"), "w") as f:
            f.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
    not_a_folder = os.path.join(libs, "notes.txt")
    with open(not_a_folder, "w") as f:
        f.write("a file, not a folder\n")
    folder = os.path.join(scratch, "projects", "Lib")
    r = subprocess.run([tool, "make-library-project", folder, "Lib", a, b, not_a_folder],
                       capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    project = os.path.join(folder, "Lib.qmz")

    p = Program(desktop, binary, [project], os.path.join(scratch, "probe"), os.path.join(artefacts, "program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()

    # The unusable library is reported while opening; Yes opens the manager.
    box = p.find(cls="QMessageBox", timeout=60)
    time.sleep(0.5)
    desktop.screenshot(os.path.join(artefacts, "01-open-question.png"))
    check(any(w["text"].startswith("External Asset Libraries used by this Project could not be found")
              for w in p.widgets()), "opening says the libraries cannot be found or used: %r"
          % [w["text"] for w in p.widgets() if w["cls"] == "QLabel"])
    yes = p.find(cls="QPushButton", text="&Yes", timeout=5)
    p.click(yes)
    manager = p.find(name="manageAssetDirectoriesDialog", timeout=20)
    tree = button(p, manager, "treeWidget")
    time.sleep(0.8)
    found = wait_rows(p, desktop, tree, artefacts, "02-unusable-orange", lambda c: len(c) == 3)
    check([c for c, _ in found] == [GREEN, GREEN, ORANGE],
          "Alpha and Beta green, Gamma (a file) orange: %r" % found)
    pick_row(p, tree, found, 2)
    p.click(button(p, manager, "removeToolButton"))
    p.find(cls="QMessageBox", timeout=10)
    check(any("No stage model or audio clip uses \"Gamma\"" in w["text"] for w in p.widgets()),
          "the removal says nothing uses Gamma")
    desktop.xdo("key", "Return")
    time.sleep(0.8)
    found = wait_rows(p, desktop, tree, artefacts, "03-gamma-removed", lambda c: len(c) == 2)
    check(len(found) == 2, "Gamma is gone: %r" % found)
    desktop.xdo("key", "Escape")
    desktop.wait_window("Lib.qmz", timeout=90)
    p.dismiss_notices()
    p.find(name="m_canvasGLContainerWidget", timeout=30)

    # From the menu.
    p.menu("Assets", "Asset Library Manager...")
    manager = p.find(name="manageAssetDirectoriesDialog", timeout=20)
    tree = button(p, manager, "treeWidget")
    time.sleep(0.5)
    p.click(button(p, manager, "addToolButton"))
    answer_folder(p, desktop, temp)
    answer_text(p, desktop)  # the proposed "Temp"
    found = wait_rows(p, desktop, tree, artefacts, "04-added", lambda c: len(c) == 3)
    check([c for c, _ in found] == [GREEN] * 3, "Alpha, Beta and Temp, all there: %r" % found)

    pick_row(p, tree, found, 2)
    p.click(button(p, manager, "editLabelToolButton"))
    answer_text(p, desktop, "Zeta")

    os.rename(temp, moved)
    found = wait_rows(p, desktop, tree, artefacts, "05-moved-red", lambda c: RED in c)
    check([c for c, _ in found] == [GREEN, GREEN, RED], "the moved library's row turns red: %r" % found)

    pick_row(p, tree, found, 2)
    p.click(button(p, manager, "editPathToolButton"))
    answer_folder(p, desktop, moved)
    found = wait_rows(p, desktop, tree, artefacts, "06-relocated", lambda c: RED not in c)
    check([c for c, _ in found] == [GREEN] * 3, "after Update Location the row is normal: %r" % found)

    # Beta into Alpha, the first choice.
    pick_row(p, tree, found, 1)
    p.click(button(p, manager, "mergeToolButton"))
    answer_text(p, desktop)
    found = wait_rows(p, desktop, tree, artefacts, "07-merged", lambda c: len(c) == 2)
    check(len(found) == 2, "Beta is merged away: %r" % found)

    pick_row(p, tree, found, 1)
    p.click(button(p, manager, "removeToolButton"))
    p.find(cls="QMessageBox", timeout=10)
    desktop.screenshot(os.path.join(artefacts, "08-remove-question.png"))
    check(any(w["text"] == "Removing Asset Libraries is not undoable." for w in p.widgets()),
          "Remove asks first")
    desktop.xdo("key", "Return")
    found = wait_rows(p, desktop, tree, artefacts, "09-removed", lambda c: len(c) == 1)
    check(len(found) == 1, "Zeta is removed: %r" % found)
    desktop.xdo("key", "Escape")
    time.sleep(1.0)
    # The models of the merged library load again; a box only if that fails.
    boxes = [w for w in p.widgets() if w["cls"] == "QMessageBox"]
    if boxes:
        desktop.screenshot(os.path.join(artefacts, "09b-reload-notice.png"))
        desktop.xdo("key", "Return")
        time.sleep(0.5)

    for _ in range(5):
        try:
            desktop.xdo("search", "--onlyvisible", "--name", "Lib.qmz", "windowfocus", "--sync")
            break
        except Failure:
            time.sleep(0.3)
    desktop.xdo("key", "ctrl+s")
    time.sleep(2)
    desktop.screenshot(os.path.join(artefacts, "10-saved.png"))
    end = time.monotonic() + 20
    while True:
        libs_now, models, clips = libraries(tool, project)
        if [l[0] for l in libs_now] == ["{A}"] or time.monotonic() > end:
            break
        time.sleep(0.5)
    p.dismiss_notices(wait=1.0)
    check([l[:2] for l in libs_now] == [["{A}", "Alpha"]], "only Alpha is left: %r" % libs_now)
    check(sorted(m[1] for m in models) == ["{A}"] * 3, "every model names Alpha: %r" % models)
    check(sorted(c[0] for c in clips) == ["{A}"] * 2, "every clip names Alpha: %r" % clips)
    p.quit()


def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-libraries-e2e.",
                          lambda desktop, scratch: run(desktop, program, tool, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
