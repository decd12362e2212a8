#!/usr/bin/python3
"""File > Export... driven as a person drives it: real X input through
xdotool on a private Xvfb, a five-panel project whose panels "Shot 1.a" and
"Shot 1_a" clean to one file name, three exports (PNG, JPEG, PSD) and their
files checked by ImageMagick and psd-tools.

usage: export_e2e.py PROGRAM TOOL ARTEFACTS_DIR PSD_CHECK
"""
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import Failure, Program, check, run_on_desktop, until  # noqa: E402

NAMES = ["Open", "Shot 1.a", "Shot 1_a", "Chase", "End"]
W, H = 320, 180


def tool(binary, *args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run([binary] + list(args), capture_output=True, text=True, env=env)
    check(r.returncode == 0, "%s %s failed: %s" % (binary, " ".join(args), r.stderr.strip()))
    return r.stdout


def magick(*args):
    r = subprocess.run(list(args), capture_output=True, text=True)
    return r.returncode, (r.stdout + r.stderr).strip()


def clear_and_type(p, w, text):
    p.click(w)
    p.wait_keyboard(w)
    p.d.xdo("key", "--clearmodifiers", "ctrl+a")
    p.d.xdo("key", "BackSpace")
    if text:
        p.d.xdo("type", "--delay", "15", text)


def choose(p, name, steps):
    """Moves a combo box `steps` entries down from where it is, by keyboard,
    in its open list. Keys given to a closed box go to the dialog instead: a
    busy program that closed the list again on the click's late release would
    take Down for the box and Return for the default button, Export, before
    the rest of the dialog is set up."""
    box = p.find(name=name)
    p.open_list(box)
    for _ in range(steps):
        p.d.xdo("key", "Down")
    p.d.xdo("key", "Return")
    # Done once the list has closed on the new entry.
    until(lambda: not any(w["cls"] == "QComboBoxPrivateContainer" and w["w"] > 0 for w in p.widgets()) and
          p.find(name=name)["text"] != box["text"], "the drop-down %r did not take its new entry" % name)


def tick(p, name):
    p.click(p.find(name=name), dx=8)


def export(p, shot, tag, folder, parent, set_up, want, report=False):
    """One run of the dialog; returns the report box's text (empty: none).
    With `report` the run has ended when its report box shows (the probe
    lists a new box only once it has settled, after the files are in place).
    Without, once the dialogs are gone and the folder holds `want`: the
    progress dialog may not have shown yet when the export dialog closes,
    and files are renamed into place last."""
    p.menu("File", "Export...")
    # Unsaved changes are offered to be saved first.
    end = time.monotonic() + 5
    while time.monotonic() < end and not [w for w in p.widgets() if w["name"] == "imageGroupBox"]:
        save = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] in ("Save", "&Save")]
        if save:
            shot("%s-save-first" % tag)
            p.click(save[0])
            break
        time.sleep(0.2)
    try:
        p.find(name="imageGroupBox", timeout=20)
    except Failure:
        shot("%s-no-dialog" % tag)
        raise
    # The kind's group box: its check sits at the title's left.
    p.click(p.find(name="imageGroupBox"), dx=10, dy=10)
    clear_and_type(p, p.find(name="exportParentDirectoryLineEdit"), parent)
    clear_and_type(p, p.find(name="exportDirectoryLineEdit"), folder)
    # The project shows the action-safe frame; these pictures go without it.
    tick(p, "actionSafeRegionCheckBox")
    set_up()
    shot("%s-dialog" % tag)
    p.click(p.find(cls="QPushButton", text="Export"))
    end = time.monotonic() + 120
    while time.monotonic() < end:
        boxes = [w for w in p.widgets() if w["cls"] == "QMessageBox"]
        ok = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK")]
        if boxes and ok:
            texts = [w["text"] for w in p.widgets() if w["cls"] == "QLabel" and w["text"]]
            shot("%s-report" % tag)
            p.click(ok[0])
            return "\n".join(texts)
        if not report and not [w for w in p.widgets() if w["name"] == "imageGroupBox"] and \
                not [w for w in p.widgets() if w["cls"] == "QProgressBarDialog"] and \
                files(os.path.join(parent, folder)) == sorted(want):
            return ""
        time.sleep(0.3)
    # What the screen, the probe and the program's threads show, to tell a
    # stalled export from a state missed.
    stuck = shot("%s-stuck" % tag)
    if os.path.exists(p.probe + ".widgets"):
        shutil.copy(p.probe + ".widgets", os.path.splitext(stuck)[0] + ".widgets")
    p.write_stacks(os.path.splitext(stuck)[0] + "-threads.txt")
    raise Failure("the %s export did not end" % tag)


def files(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def run(desktop, program, binary, artefacts, psd_check, scratch):
    shots = [0]

    def shot(name):
        shots[0] += 1
        time.sleep(0.4)
        path = os.path.join(artefacts, "%02d-%s.png" % (shots[0], name))
        desktop.screenshot(path)
        return path

    project_folder = os.path.join(scratch, "projects", "Story")
    tool(binary, "make-project", project_folder, "Story", str(W), str(H), *NAMES)
    panels = [os.path.join(project_folder, "Panels", "%d.qmn" % (i + 1)) for i in range(len(NAMES))]
    refs = []
    for i, panel in enumerate(panels):
        refs.append(os.path.join(scratch, "ref%d.png" % i))
        tool(binary, "panel-image", panel, refs[-1])
    out = os.path.join(scratch, "exports")
    os.makedirs(out)

    p = Program(desktop, program, [os.path.join(project_folder, "Story.qmz")], os.path.join(scratch, "probe"),
                os.path.join(artefacts, "program.log"))
    # A first start greets the person before the project opens.
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    desktop.wait_window("Story.qmz", timeout=90)
    p.dismiss_notices()
    p.find(name="m_canvasGLContainerWidget", timeout=30)
    shot("opened")

    # 1. PNG: no position, the project prefix, full and stage-only pictures.
    def png():
        clear_and_type(p, p.find(name="projectNameLineEdit"), "Ep1")
        clear_and_type(p, p.find(name="filenameSuffixLineEdit"), "_image")
        tick(p, "exportStageImageCheckBox")

    want = []
    for name in ["Open", "Shot_1_a", "Shot_1_a-2", "Chase", "End"]:
        want += ["Ep1_%s_image.png" % name, "Ep1_%s_stage_image.png" % name]
    report = export(p, shot, "png", "PNG Export", out, png, want, report=True)
    folder = os.path.join(out, "PNG Export")
    check(files(folder) == sorted(want), "PNG files %s, expected %s" % (files(folder), sorted(want)))
    check("\"Shot 1_a\" was written as \"Ep1_Shot_1_a-2_image.png\"" in report,
          "the export's report does not tell of the clash: %r" % report)
    for i, name in enumerate(["Open", "Shot_1_a", "Shot_1_a-2", "Chase", "End"]):
        rc, diff = magick("compare", "-metric", "AE", os.path.join(folder, "Ep1_%s_image.png" % name), refs[i],
                          "null:")
        check(rc == 0 and diff == "0", "%s differs from the panel renderer in %s pixels" % (name, diff))

    # 2. JPEG at 75 %: story positions, no prefix, full and canvas-only.
    def jpeg():
        clear_and_type(p, p.find(name="projectNameLineEdit"), "")
        clear_and_type(p, p.find(name="filenameSuffixLineEdit"), "")
        tick(p, "filenamePrefixSequenceCheckBox")
        tick(p, "exportCanvasImageCheckBox")
        choose(p, "fileTypeComboBox", 1)
        choose(p, "jpegQualityComboBox", 1)

    want = []
    for i, name in enumerate(["Open", "Shot_1_a", "Shot_1_a", "Chase", "End"]):
        want += ["%03d-%s.jpg" % (i + 1, name), "%03d-%s_canvas.jpg" % (i + 1, name)]
    export(p, shot, "jpeg", "JPEG Export", out, jpeg, want)
    folder = os.path.join(out, "JPEG Export")
    check(files(folder) == sorted(want), "JPEG files %s, expected %s" % (files(folder), sorted(want)))
    for i, name in enumerate(["Open", "Shot_1_a", "Shot_1_a", "Chase", "End"]):
        path = os.path.join(folder, "%03d-%s.jpg" % (i + 1, name))
        rc, info = magick("identify", "-format", "%[jpeg:sampling-factor] %Q", path)
        check(info == "2x2,1x1,1x1 75", "%s is %r, not 4:2:0 at quality 75" % (path, info))
        rc, psnr = magick("compare", "-metric", "PSNR", path, refs[i], "null:")
        value = float("inf") if psnr in ("inf", "0") else float(psnr.split()[0])
        check(value >= 40, "%s is %s dB from the panel renderer" % (path, psnr))

    # 3. PSD: the layers and their bounds as psd-tools reads them.
    def psd():
        # The position prefix is kept from the last run; the kinds are not.
        choose(p, "fileTypeComboBox", 1)
        tick(p, "filenamePrefixSequenceCheckBox")

    want = sorted("%s.psd" % n for n in ["Open", "Shot_1_a", "Shot_1_a-2", "Chase", "End"])
    report = export(p, shot, "psd", "PSD Export", out, psd, want, report=True)
    folder = os.path.join(out, "PSD Export")
    check(files(folder) == want, "PSD files %s, expected %s" % (files(folder), want))
    check("\"Shot 1_a\" was written as \"Shot_1_a-2.psd\"" in report,
          "the PSD export's report does not tell of the clash: %r" % report)
    for i, name in enumerate(["Open", "Shot_1_a", "Shot_1_a-2", "Chase", "End"]):
        lines = subprocess.run(["/usr/bin/python3", psd_check, "dump", os.path.join(folder, name + ".psd")],
                               capture_output=True, text=True, check=True).stdout.splitlines()
        head, layers = json.loads(lines[0]), [json.loads(l) for l in lines[1:]]
        check((head["width"], head["height"]) == (W, H), "%s is %sx%s" % (name, head["width"], head["height"]))
        # The project shows overlays (the tag colour band, empty here): their
        # layer sits on top of the panel's; the stage (empty here) below it.
        names = [l["name"] for l in layers]
        check(names == ["Overlays & Guides Layer", "Layer 1", "Stage", "Background Color Layer"],
              "%s has the layers %s" % (name, names))
        layers = layers[1:]
        x, y = W // 8 + i * 8, H // 8 + i * 4
        check(layers[0]["bbox"] == [x, y, x + W // 4, y + H // 4],
              "%s's block is at %s, not %s" % (name, layers[0]["bbox"], [x, y, x + W // 4, y + H // 4]))
    shot("done")
    p.menu("File", "Exit")
    check(p.wait_exit(60) == 0, "the program did not end with status 0")


def main():
    program, binary, artefacts, psd_check = sys.argv[1:5]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-export-e2e.", lambda desktop, scratch: run(desktop, program, binary, artefacts, psd_check, scratch))


if __name__ == "__main__":
    sys.exit(main())
