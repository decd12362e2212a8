#!/usr/bin/python3
"""Asset references and File > Import in the running program, driven through
the X server on a three-panel project whose models and clips point into an
outside library that lacks their files.

- The asset reference manager (from the Assets menu, when the build has
  one): rows red; the model row and the clip row moved to the project's own
  library with another file name; OK, the warning, panels saved; green rows
  and found files after a restart; Ctrl+Z takes the clips back in one step.
  With the panel folder read-only an update names the panels it could not
  save and leaves their files as they were.
- File > Import > Panel Files... with two panel files and a damaged one: the
  damaged one named, two panels added at the end.
- Project Panels (Merge Projects)... with clashing names: renames listed,
  the other project's library added and shown in the library manager, its
  models' files found.
- A project file that does not load: named, the open project unchanged.
- Image Files As Layers... with a two-layer PSD made by ImageMagick: the
  layers psd-tools reads from it arrive on the panel; Ctrl+Z takes them out.
- Model Geometry File... in the stage view with an OBJ: a model entry.

Everything is read back from the saved files through QuillCore.

usage: asset_imports_e2e.py PROGRAM TOOL REFS_TOOL ARTEFACTS_DIR
"""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layouts_e2e import switch_layout  # noqa: E402
from late import quick_start_answered  # noqa: E402
from storyboard_e2e import Failure, Program, check, limit, run_on_desktop, set_read_only  # noqa: E402


def button(p, *texts, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for w in p.widgets():
            if w["cls"] == "QPushButton" and w["text"].replace("&", "") in texts and w["w"] > 0:
                return w
        time.sleep(0.1)
    check(False, "no button %r on screen" % (texts,))


def refs(tool, project):
    r = subprocess.run([tool, "project-refs", project], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not read back: " + r.stderr)
    out = {"library": [], "clip": [], "panel": [], "model": {}, "models": []}
    current = None
    for line in r.stdout.splitlines():
        kind, _, rest = line.partition("=")
        fields = rest.split("\t")
        if kind == "panel":
            current = fields[0]
            out["panel"].append(fields)
            out["model"][current] = []
            out["models"].append([])
        elif kind == "model":
            out["model"][current].append(fields)
            out["models"][-1].append(fields)
        elif kind in out:
            out[kind].append(fields)
    return out


def wait_refs(tool, project, test, timeout=20):
    end = time.monotonic() + timeout
    while True:
        try:
            got = refs(tool, project)
        except Failure:
            got = None
        if got is not None and test(got) or time.monotonic() > end:
            return got
        time.sleep(0.3)


def save(p, desktop):
    """File > Save: every changed panel and the project file."""
    for attempt in range(3):
        p.click(p.find(text="File", cls="QAction"))
        try:
            p.click(p.find(text="Save", cls="QAction", timeout=5))
            break
        except Failure:
            # The menu did not open (a window still had the mouse): again.
            desktop.xdo("key", "Escape")
            time.sleep(0.5)
    else:
        check(False, "File > Save could not be reached")
    time.sleep(1.5)


def choose_file(p, desktop, text):
    """Types a path, or several quoted ones, into Qt's file dialog."""
    name = p.find(name="fileNameEdit", cls="QLineEdit", timeout=20)
    p.type_into(name, text)
    # The name's completion list opening under the typing may take keys on a
    # busy machine: the text is read back (a click closes the list and has
    # the map written again) and typed again until it is whole.
    for attempt in range(4):
        end = time.monotonic() + 3
        shown = None
        while time.monotonic() < end and shown != text:
            p.click(name)
            time.sleep(0.5)
            shown = next((w["text"] for w in p.widgets() if w["name"] == "fileNameEdit"), None)
        if shown == text:
            break
        check(attempt < 3, "the file dialog's name field shows %r, not %r" % (shown, text))
        p.type_into(name, text)
    desktop.xdo("key", "Return")
    # The dialog leaves the probe's map as it closes; what it starts is
    # looked for only then. The limit only catches a lost key.
    end = time.monotonic() + 60
    while any(w["name"] == "fileNameEdit" for w in p.widgets()):
        check(time.monotonic() < end, "the file dialog did not close on Return after %r" % text)
        time.sleep(0.1)
    time.sleep(0.5)


# A busy two-core machine may take long over an import; the limit on its
# report only catches a hang.
REPORT_LIMIT = 240


def row_colour(image, row):
    """The mean colour of a reference row's left margin (its background)."""
    px = [image.getpixel((row["x"] + 3, row["y"] + dy)) for dy in range(2, max(3, row["h"] - 2))]
    return tuple(sum(c[i] for c in px) / len(px) for i in range(3))


def reddish(c):
    return c[0] > c[1] + 15


def greenish(c):
    return c[1] > c[0] + 15


def has_assets_menu(p):
    return any(w["cls"] == "QAction" and w["text"].replace("&", "") == "Assets" for w in p.widgets())


def open_reference_manager(p):
    p.menu("Assets", "Asset References Manager", "All Panels")
    return p.find(name="AssetReferenceManagerDialog", timeout=30)


def pick(p, desktop, box, letter):
    """Opens a source library box and takes the entry starting with `letter`."""
    p.click(box)
    time.sleep(0.4)
    desktop.xdo("key", letter)
    desktop.xdo("key", "Return")
    time.sleep(0.3)


def reference_manager(p, desktop, tool, project, folder, shot):
    key = "{props-lib}chair.obj"
    open_reference_manager(p)
    rows = [w for w in p.widgets() if w["name"] == "assetReferenceWidget"]
    check(len(rows) == 1, "one geometry row expected: %r" % rows)
    # The rows take their colours once the dialog has drawn: looked at until
    # they show, as a busy machine draws late.
    image = shot("references-missing", lambda img: reddish(row_colour(img, rows[0])))
    check(reddish(row_colour(image, rows[0])), "the missing chair's row is not red: %r" % (row_colour(image, rows[0]),))
    pick(p, desktop, p.find(name="qcb" + key), "L")
    p.type_into(p.find(name="qle" + key), "props/chair.obj")
    row = p.find(name="assetReferenceWidget")
    image = shot("references-found", lambda img: greenish(row_colour(img, row)))
    check(greenish(row_colour(image, row)), "the chair's row did not turn green")
    # The tabs are no widgets of their own: the second half of the bar.
    bar = p.find(cls="QTabBar", timeout=5)
    p.click(bar, dx=bar["w"] * 3 // 4)
    pick(p, desktop, p.find(name="qcb{props-lib}music.wav"), "L")
    p.click(button(p, "OK"))
    p.find(prefix="This operation is not undoable.", timeout=20)
    shot("references-warning")
    p.click(button(p, "Yes"))
    got = wait_refs(tool, project, lambda r: all(m[:3] == ["local", "props/chair.obj", "1"]
                                                 for ms in r["model"].values() for m in ms))
    check(all(m[:3] == ["local", "props/chair.obj", "1"] for ms in got["model"].values() for m in ms),
          "panels not saved with the new references: %r" % got["model"])
    save(p, desktop)
    got = wait_refs(tool, project, lambda r: r["clip"] == [["local", "music.wav"]] * 2)
    check(got["clip"] == [["local", "music.wav"]] * 2, "clips: %r" % got["clip"])
    p.menu("Edit", "Undo")
    time.sleep(0.5)
    save(p, desktop)
    got = wait_refs(tool, project, lambda r: r["clip"] == [["{props-lib}", "music.wav"]] * 2)
    check(got["clip"] == [["{props-lib}", "music.wav"]] * 2, "one undo did not take both clips back: %r" % got["clip"])
    p.menu("Edit", "Redo")
    time.sleep(0.5)
    save(p, desktop)
    print("references re-pointed and saved; the clip step undone and redone")

    # A read-only panel folder: every panel named, every file as it was.
    panels = os.path.join(folder, "Panels")
    def files():
        return {f: open(os.path.join(panels, f), "rb").read() for f in os.listdir(panels)
                if os.path.isfile(os.path.join(panels, f))}

    before = files()
    set_read_only(panels, True)
    try:
        open_reference_manager(p)
        p.type_into(p.find(name="qlelocalprops/chair.obj"), "props/other.obj")
        p.click(button(p, "OK"))
        p.find(prefix="This operation is not undoable.", timeout=20)
        p.click(button(p, "Yes"))
        report = p.find(prefix="The following issues occurred during Updating References:", timeout=REPORT_LIMIT)
        shot("references-read-only")
        text = " ".join(w["text"] for w in p.widgets() if w["cls"] == "QLabel")
        for n in ("Panel 1", "Panel 2", "Panel 3"):
            check(n in text, "%s is not named in the report: %r" % (n, text[:400]))
        p.click(button(p, "OK"))
        del report
    finally:
        set_read_only(panels, False)
    check(files() == before, "a panel file changed although its folder was read-only")
    print("a read-only panel folder is reported panel by panel, no file touched")


def run(desktop, program, tool, refs_tool, artefacts, scratch):
    shots = [0]

    def shot(name, test=None):
        """A screenshot; with `test`, the first one it holds for."""
        shots[0] += 1
        path = os.path.join(artefacts, "%02d-%s.png" % (shots[0], name))
        if test:
            return desktop.look(path, test)
        time.sleep(0.4)
        return desktop.screenshot(path)

    missing = os.path.join(scratch, "library-moved")
    shelf = os.path.join(scratch, "shelf")
    os.makedirs(missing)
    os.makedirs(shelf)
    folder = os.path.join(scratch, "projects", "Board")
    r = subprocess.run([refs_tool, "make-refs-project", folder, "Board", missing, "3"], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    project = os.path.join(folder, "Board.qmz")
    os.makedirs(os.path.join(folder, "Assets", "props"))
    obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
    for path in (os.path.join(folder, "Assets", "props", "chair.obj"), os.path.join(shelf, "chair.obj")):
        with open(path, "w") as f:
            f.write(obj)
    with open(os.path.join(folder, "Assets", "music.wav"), "wb") as f:
        f.write(b"RIFF")
    other_folder = os.path.join(scratch, "projects", "Other")
    r = subprocess.run([refs_tool, "make-refs-project", other_folder, "Other", shelf, "2", "Panel", "{shelf-lib}",
                        "Shelf"], capture_output=True, text=True)
    check(r.returncode == 0, "the other project was not made: " + r.stderr)

    argv = [project]
    if os.environ.get("QUILL_E2E_GDB"):
        argv = ["-batch", "-ex", "run", "-ex", "thread apply all bt 8", "--args", program, project]
        program = "gdb"
    # The model import is a development feature of the File menu.
    desktop.show_development_features()
    p = Program(desktop, program, argv, os.path.join(scratch, "probe"), os.path.join(artefacts, "program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    # The missing music and chair files are told about while the project
    # opens or once its panel shows, over the quick start hints too: each
    # box is answered until the music was told about and the title names
    # the project. The hints are answered after.
    end = time.monotonic() + limit(90)
    music_told = False
    while time.monotonic() < end:
        widgets = p.widgets()
        answered = False
        for box in (w for w in widgets if w["cls"] in ("QMessageBox", "QDialog") and w["w"] > 0):
            inside = [w for w in widgets if box["x"] <= w["x"] < box["x"] + box["w"] and box["y"] <= w["y"] < box["y"] + box["h"]]
            if any(w["cls"] == "QLabel" and "audio file(s)" in w["text"] for w in inside):
                music_told = True
            answer = next((w for w in inside if w["cls"] == "QPushButton" and w["w"] > 0 and
                           w["text"].replace("&", "") in ("OK", "Continue", "Ignore")), None)
            if answer:
                p.click(answer)
                answered = True
                break
        if answered:
            time.sleep(0.3)
            continue
        # A first start's welcome wizard; the quick start hints wait until
        # no box lies over them (a click on them would not be taken).
        if any(w["cls"] == "QWelcomeWizardDialog" and w["w"] > 0 for w in widgets):
            p.dismiss_notices(wait=1.0)
        if music_told and "Board" in p.title("Board"):
            break
        time.sleep(0.3)
    check(music_told, "the missing music file was not told about")
    desktop.wait_window("Board", timeout=10)
    quick_start_answered(p, desktop)

    if has_assets_menu(p):
        reference_manager(p, desktop, refs_tool, project, folder, shot)
    else:
        print("no Assets menu in this build: the reference manager part is left out")

    # Merge: the other project's "Panel 1" and "Panel 2" clash.
    p.menu("File", "Import", "Project Panels (Merge Projects)...")
    choose_file(p, desktop, os.path.join(other_folder, "Other.qmz"))
    p.find(prefix="The Following issues occurred during Importing:", timeout=REPORT_LIMIT)
    text = " ".join(w["text"] for w in p.widgets() if w["cls"] == "QLabel")
    for old, new in (("Panel 1", "Panel 1_1"), ("Panel 2", "Panel 2_1")):
        note = 'Imported Panel "%s" has been renamed "%s".' % (old, new)
        check(note in text, "rename not listed: %r in %r" % (note, text[:400]))
    shot("merge-renames")
    p.click(button(p, "OK"))
    p.click(button(p, "Add", timeout=30))
    # The library manager opens on the added library.
    p.find(name="manageAssetDirectoriesDialog", timeout=30)
    shot("merge-library-manager")
    p.click(button(p, "Close"))
    save(p, desktop)
    got = wait_refs(refs_tool, project, lambda r: "Panel 2_1" in [x[0] for x in r["panel"]])
    names = [x[0] for x in got["panel"]]
    check(names[-2:] == ["Panel 1_1", "Panel 2_1"], "merged panels: %r" % names)
    check(any(lib[0] == "{shelf-lib}" and lib[2] == shelf for lib in got["library"]),
          "the other project's library was not added: %r" % got["library"])
    for n in ("Panel 1_1", "Panel 2_1"):
        check(got["model"][n] and all(m[0] == "{shelf-lib}" and m[2] == "1" for m in got["model"][n]),
              "%s's models do not find their files: %r" % (n, got["model"][n]))
    print("merged with renames listed, library added, references found")

    # Panel files: two good, one damaged in the middle.
    damaged = os.path.join(scratch, "damaged.qmn")
    with open(damaged, "wb") as f:
        f.write(b"QMN" + b"\0" * 64)
    good = [os.path.join(other_folder, "Panels", "Panel %d.qmn" % i) for i in (1, 2)]
    count = len(refs(refs_tool, project)["panel"])
    p.menu("File", "Import", "Panel Files...")
    choose_file(p, desktop, " ".join('"%s"' % f for f in (good[0], damaged, good[1])))
    p.find(prefix="The Following issues occurred during Importing:", timeout=REPORT_LIMIT)
    text = " ".join(w["text"] for w in p.widgets() if w["cls"] == "QLabel")
    check("Panel failed to load:" in text and "Panel File Header could not load." in text,
          "the failed load is not reported: %r" % text[:400])
    shot("panel-files-damaged")
    p.click(button(p, "OK"))
    save(p, desktop)
    # The damaged file ends the import: the panel before it stays, the one after is not read.
    got = wait_refs(refs_tool, project, lambda r: len(r["panel"]) == count + 1)
    names = [x[0] for x in got["panel"]]
    # An imported panel is named after its file, numbered past the names taken.
    check(len(names) == count + 1 and names[-1] == "Panel 1_2", "panels after the import: %r" % names)
    print("the panel file before the damaged one added at the end, the import ended there: %r" % names)

    # A project file that does not load.
    broken = os.path.join(scratch, "Broken.qmz")
    with open(broken, "w") as f:
        f.write("not a project")
    before = open(project, "rb").read()
    p.menu("File", "Import", "Project Panels (Merge Projects)...")
    choose_file(p, desktop, broken)
    p.find(prefix="Project failed to load:", timeout=REPORT_LIMIT)
    shot("merge-broken")
    p.click(button(p, "OK"))
    save(p, desktop)
    check(open(project, "rb").read() == before, "the open project changed after a failed merge")
    print("a project that does not load is reported; the open project is unchanged")

    # A two-layer PSD made by ImageMagick, as layers of the current panel.
    psd = os.path.join(scratch, "two layers.psd")
    # A grey first picture would make the whole file grey, which the program
    # does not read.
    r = subprocess.run(["convert", "-size", "40x30", "xc:#ff8080", "(", "-size", "40x30", "xc:red", ")",
                        "(", "-size", "20x10", "xc:blue", ")", "-depth", "8", psd], capture_output=True, text=True)
    check(r.returncode == 0, "ImageMagick made no PSD: " + r.stderr)
    want = psd_layers(psd, scratch)
    current = panel_file_of_current(p, refs_tool, project)
    layers_before = layer_count(tool, current)
    p.menu("File", "Import", "Image Files As Layers...")
    choose_file(p, desktop, psd)
    time.sleep(1.5)
    shot("psd-layers")
    save(p, desktop)
    added = wait_count(tool, current, layers_before + len(want))
    check(added == layers_before + len(want), "layers after the PSD: %d, want %d + %d" % (added, layers_before,
                                                                                        len(want)))
    p.menu("Edit", "Undo")
    time.sleep(0.5)
    save(p, desktop)
    check(wait_count(tool, current, layers_before) == layers_before, "Ctrl+Z left the PSD's layers")
    print("the PSD's %d layers (%r) came in and one undo took them out" % (len(want), want))

    # An OBJ as a model of the shown panel's stage, in the stage view.
    crate = os.path.join(scratch, "crate.obj")
    with open(crate, "w") as f:
        f.write(obj)
    switch_layout(p, desktop, "Stage")
    time.sleep(2)
    p.menu("File", "Import", "Model Geometry File...")
    choose_file(p, desktop, crate)
    time.sleep(1.5)
    shot("geometry")
    save(p, desktop)
    got = wait_refs(refs_tool, project, lambda r: ["", crate, "1"] in r["models"][-1])
    check(["", crate, "1"] in got["models"][-1], "no model of the OBJ: %r" % got["models"][-1])
    print("the OBJ is a model of the shown panel's stage")

    p.menu("File", "Exit")
    for _ in range(2):
        try:
            p.click(button(p, "Save", "Yes", "Discard", "Don't Save", timeout=3))
        except Failure:
            break
    check(p.wait_exit(60) == 0, "the program did not end with status 0")


def psd_layers(psd, scratch):
    """The layers psd-tools reads from the PSD (name, width, height). This
    ImageMagick writes the blend key byte-swapped ("mron"), which psd-tools
    refuses; a copy with the key put right is read instead."""
    script = ("import json,sys\nfrom psd_tools import PSDImage\np=PSDImage.open(sys.argv[1])\n"
              "print(json.dumps([[l.name,l.width,l.height] for l in p]))\n")
    r = subprocess.run(["/usr/bin/python3", "-c", script, psd], capture_output=True, text=True)
    if r.returncode != 0:
        fixed = os.path.join(scratch, "fixed.psd")
        with open(psd, "rb") as f:
            data = f.read().replace(b"8BIMmron", b"8BIMnorm")
        with open(fixed, "wb") as f:
            f.write(data)
        r = subprocess.run(["/usr/bin/python3", "-c", script, fixed], capture_output=True, text=True)
    check(r.returncode == 0, "psd-tools could not read the PSD: " + r.stderr[-400:])
    return json.loads(r.stdout)


def panel_file_of_current(p, refs_tool, project):
    """The file of the panel shown: the panel file brought in last."""
    return refs(refs_tool, project)["panel"][-1][1]


def layer_count(tool, panel):
    r = subprocess.run([tool, "panel-info", panel], capture_output=True, text=True)
    check(r.returncode == 0, "the panel was not read back: " + r.stderr)
    return int([l for l in r.stdout.splitlines() if l.startswith("layers=")][0][7:])


def wait_count(tool, panel, want, timeout=20):
    end = time.monotonic() + timeout
    while True:
        got = layer_count(tool, panel)
        if got == want or time.monotonic() > end:
            return got
        time.sleep(0.3)


def main():
    program, tool, refs_tool, artefacts = sys.argv[1:5]
    os.makedirs(artefacts, exist_ok=True)

    def body(desktop, scratch):
        try:
            run(desktop, program, tool, refs_tool, artefacts, scratch)
        except Failure:
            desktop.screenshot(os.path.join(artefacts, "failure.png"))
            raise

    return run_on_desktop("quill-asset-imports-e2e.", body)


if __name__ == "__main__":
    sys.exit(main())
