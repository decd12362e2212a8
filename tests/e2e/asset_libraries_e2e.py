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
from late import quick_start_answered  # noqa: E402
from storyboard_e2e import HANG, Failure, Program, check, limit, run_on_desktop, tree_rows, until  # noqa: E402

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


def wait_rows(p, desktop, tree, artefacts, name, test, timeout=HANG):
    """The rows once their colours pass `test`, or as they are once the
    limit, a hang guard, has passed."""
    end = time.monotonic() + limit(timeout)
    while True:
        found = rows(p, desktop, tree, artefacts, name)
        if test([c for c, _ in found]) or time.monotonic() > end:
            return found
        time.sleep(0.5)


def button(p, dialog, name):
    """The dialog's own button of that name (palettes have buttons of the
    same names)."""
    def inside():
        return next((w for w in p.widgets() if w["name"] == name and w["w"] > 0 and
                     dialog["x"] <= w["x"] < dialog["x"] + dialog["w"] and
                     dialog["y"] <= w["y"] < dialog["y"] + dialog["h"]), None)
    return until(inside, "the manager shows no %s" % name)


def shows(p, test, what):
    """Until a widget of the map passes `test`."""
    return until(lambda: next((w for w in p.widgets() if w["w"] > 0 and test(w)), None), what)


def pick_row(p, tree, found, index):
    """Clicks the row of the `index`th state square found, as the probe's map
    places the tree's rows (one a library, as the squares)."""
    def rows():
        shown = tree_rows(p.widgets(), tree)
        return shown if len(shown) == len(found) else None
    p.click(until(rows, "the tree's rows in the map are not the %d squares found" % len(found))[index])


def answer_folder(p, desktop, path):
    try:
        dialog = p.find(cls="QFileDialog", timeout=HANG)
    except Failure:
        desktop.screenshot(os.path.join(os.environ.get("E2E_DEBUG", "/tmp"), "no-folder-dialog.png"))
        raise Failure("no folder dialog; on screen: %r" % sorted({w["cls"] for w in p.widgets()}))
    edit = p.find(name="fileNameEdit", timeout=HANG)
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
        end = time.monotonic() + limit(10)
        while time.monotonic() < end and any(w["cls"] == "QFileDialog" for w in p.widgets()):
            time.sleep(0.2)
        if not any(w["cls"] == "QFileDialog" for w in p.widgets()):
            break
    check(not any(w["cls"] == "QFileDialog" for w in p.widgets()), "the folder dialog took %s" % path)
    return dialog


def answer_text(p, desktop, text=None):
    p.wait_keyboard(p.find(cls="QInputDialog", timeout=HANG))
    if text is not None:
        desktop.xdo("key", "--clearmodifiers", "ctrl+a")
        desktop.xdo("type", "--delay", "20", text)
    desktop.xdo("key", "Return")
    p.gone("the text question", cls="QInputDialog")


def libraries(tool, project, read_back=True):
    """The saved libraries, models and clips; None when the project does
    not read back and `read_back` is false (a save still writing it)."""
    out = subprocess.run([tool, "project-libraries", project], capture_output=True, text=True)
    if not read_back and out.returncode != 0:
        return None
    check(out.returncode == 0, "the saved project reads back: " + out.stderr)
    lines = out.stdout.splitlines()
    pick = lambda prefix: [l[len(prefix):].split("\t") for l in lines if l.startswith(prefix)]
    return pick("library="), pick("model="), pick("clip=")


# Windows that hold the keyboard while they show: a key sent then is theirs.
MODAL = ("QMessageBox", "QProgressBarDialog", "QProgressDialog")


def save_until(p, desktop, tool, project, artefacts, test):
    """Ctrl+S until the saved project passes `test`; what it read. The
    models of a merged library load again after the manager closes, with
    a progress window and, only if that fails, a box: a Ctrl+S sent while
    one shows is theirs, so it is sent again once none does. Another save
    of the same project changes nothing; the limit only catches a hang."""
    sent, last = [None], [None]

    def saved():
        shown = [w for w in p.widgets() if w["cls"] in MODAL and w["w"] > 0]
        if any(w["cls"] == "QMessageBox" for w in shown):
            desktop.screenshot(os.path.join(artefacts, "09b-reload-notice.png"))
            desktop.xdo("key", "Return")
            p.gone("the reload notice", cls="QMessageBox")
            return None
        read = libraries(tool, project, read_back=False)
        last[0] = read or last[0]
        if read and test(read):
            return read
        if not shown and (sent[0] is None or time.monotonic() - sent[0] > limit(15)):
            desktop.focus("Lib.qmz")
            desktop.xdo("key", "ctrl+s")
            sent[0] = time.monotonic()
        return None
    try:
        return until(saved, "Ctrl+S did not save the project as the manager left it", every=0.5)
    except Failure as f:
        raise Failure("%s: the saved libraries, models and clips are %r" % (f, last[0]))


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
    p.find(cls="QMessageBox", timeout=HANG)
    shows(p, lambda w: w["text"].startswith("External Asset Libraries used by this Project could not be found"),
          "opening does not say the libraries cannot be found or used")
    desktop.screenshot(os.path.join(artefacts, "01-open-question.png"))
    yes = p.find(cls="QPushButton", text="&Yes", timeout=HANG)
    p.click(yes)
    manager = p.find(name="manageAssetDirectoriesDialog", timeout=HANG)
    tree = button(p, manager, "treeWidget")
    found = wait_rows(p, desktop, tree, artefacts, "02-unusable-orange", lambda c: c == [GREEN, GREEN, ORANGE])
    check([c for c, _ in found] == [GREEN, GREEN, ORANGE],
          "Alpha and Beta green, Gamma (a file) orange: %r" % found)
    pick_row(p, tree, found, 2)
    p.click(button(p, manager, "removeToolButton"))
    p.wait_keyboard(p.find(cls="QMessageBox", timeout=HANG))
    shows(p, lambda w: w["text"] == "Do you wish to continue?", "the removal does not ask whether to go on")
    desktop.xdo("key", "Return")
    p.gone("the removal question", cls="QMessageBox")
    found = wait_rows(p, desktop, tree, artefacts, "03-gamma-removed", lambda c: len(c) == 2)
    check(len(found) == 2, "Gamma is gone: %r" % found)
    p.wait_keyboard(manager)
    desktop.xdo("key", "Escape")
    p.gone("the asset library manager", name="manageAssetDirectoriesDialog")
    desktop.wait_window("Lib.qmz", timeout=HANG)
    p.dismiss_notices()
    p.find(name="m_canvasGLContainerWidget", timeout=HANG)
    # The hints come once the canvas shows and take the keyboard.
    quick_start_answered(p, desktop)

    # From the menu.
    p.menu("Assets", "Asset Library Manager...")
    manager = p.find(name="manageAssetDirectoriesDialog", timeout=HANG)
    tree = button(p, manager, "treeWidget")
    p.click(button(p, manager, "addToolButton"))
    answer_folder(p, desktop, temp)
    answer_text(p, desktop)  # the proposed "Temp"
    found = wait_rows(p, desktop, tree, artefacts, "04-added", lambda c: c == [GREEN] * 3)
    check([c for c, _ in found] == [GREEN] * 3, "Alpha, Beta and Temp, all there: %r" % found)

    pick_row(p, tree, found, 2)
    p.click(button(p, manager, "editLabelToolButton"))
    answer_text(p, desktop, "Zeta")

    os.rename(temp, moved)
    found = wait_rows(p, desktop, tree, artefacts, "05-moved-red", lambda c: c == [GREEN, GREEN, RED])
    check([c for c, _ in found] == [GREEN, GREEN, RED], "the moved library's row turns red: %r" % found)

    pick_row(p, tree, found, 2)
    p.click(button(p, manager, "editPathToolButton"))
    answer_folder(p, desktop, moved)
    found = wait_rows(p, desktop, tree, artefacts, "06-relocated", lambda c: c == [GREEN] * 3)
    check([c for c, _ in found] == [GREEN] * 3, "after Update Location the row is normal: %r" % found)

    # Beta into Alpha, the first choice.
    pick_row(p, tree, found, 1)
    p.click(button(p, manager, "mergeToolButton"))
    answer_text(p, desktop)
    found = wait_rows(p, desktop, tree, artefacts, "07-merged", lambda c: c == [GREEN] * 2)
    check(len(found) == 2, "Beta is merged away: %r" % found)

    pick_row(p, tree, found, 1)
    p.click(button(p, manager, "removeToolButton"))
    p.wait_keyboard(p.find(cls="QMessageBox", timeout=HANG))
    shows(p, lambda w: w["text"] == "Removing Asset Libraries is not undoable.", "Remove does not ask first")
    desktop.screenshot(os.path.join(artefacts, "08-remove-question.png"))
    desktop.xdo("key", "Return")
    p.gone("the removal question", cls="QMessageBox")
    found = wait_rows(p, desktop, tree, artefacts, "09-removed", lambda c: c == [GREEN])
    check(len(found) == 1, "Zeta is removed: %r" % found)
    p.wait_keyboard(manager)
    desktop.xdo("key", "Escape")
    p.gone("the asset library manager", name="manageAssetDirectoriesDialog")
    libs_now, models, clips = save_until(p, desktop, tool, project, artefacts,
                                         lambda saved: ([l[0] for l in saved[0]] == ["{A}"] and
                                                        sorted(m[1] for m in saved[1]) == ["{A}"] * 3 and
                                                        sorted(c[0] for c in saved[2]) == ["{A}"] * 2))
    desktop.screenshot(os.path.join(artefacts, "10-saved.png"))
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
