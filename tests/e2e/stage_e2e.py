#!/usr/bin/python3
"""A person builds a stage with real input and gets it back after saving.

usage: stage_e2e.py PROGRAM TOOL ARTEFACTS_DIR

On a private 1600 x 900 Xvfb: a new project, the Stage layout, File >
Import > Model Geometry File... with a box the test writes as OBJ, dragged
by its X arrow, nudged with the arrow keys and deleted with Delete in its
pane (then brought back by Ctrl+Z), Stage > Lights > New Spotlight, Stage >
Materials > New Material, the box picked in the Stage Objects outliner and the material assigned to it, the stage
toolbar's Quad layout and then each of the active pane's cameras through the
Stage View menu. After every command the program's probe writes the live
stage record's SHA-256 and dump (QUILL_PROBE_FILE's ".stage"). Ctrl+Z back
through every edit must bring the record back through each earlier hash to
the stage without the box, Ctrl+Shift+Z forward to the last. Ctrl+S saves;
after quitting, "QuillE2ETool stage-record" on the saved panel must give the
live hash and show the box with its material and the light; the saved record
is still the same after the program opened the project again. Screenshots
of each step stay in ARTEFACTS_DIR.
"""
import glob
import os
import subprocess
import sys
import time

from layouts_e2e import new_project, switch_layout
from storyboard_e2e import Failure, Program, check, run_on_desktop

BOX = """# a unit box standing on the ground, faces wound outwards
v -0.5 0 -0.5
v 0.5 0 -0.5
v 0.5 1 -0.5
v -0.5 1 -0.5
v -0.5 0 0.5
v 0.5 0 0.5
v 0.5 1 0.5
v -0.5 1 0.5
f 1 4 3 2
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 5 8 4 1
"""


# The selected model's outline and the manipulator's X arrow in the stage view.
OUTLINE = (242, 178, 0)


def pane_pixels(image, pane, keep):
    """Pixels of a pane that pass `keep`, leaving out the axis marker in its
    lower left corner."""
    px = image.load()
    left, bottom = pane["x"] + 120, pane["y"] + pane["h"] - 120
    return [(x, y) for y in range(pane["y"], pane["y"] + pane["h"]) for x in range(pane["x"], pane["x"] + pane["w"])
            if not (x < left and y > bottom) and keep(px[x, y])]


def centre(points):
    return sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points)


def outline_and_red(image, pane):
    return (pane_pixels(image, pane, lambda c: c == OUTLINE),
            pane_pixels(image, pane, lambda c: c[0] > 170 and c[1] < 60 and c[2] < 60))


def shows_manipulator(image, pane):
    outline, red = outline_and_red(image, pane)
    return len(outline) > 20 and len(red) > 50


def manipulator(image, pane):
    """(outline points, X arrow tip, unit direction of the X arrow on screen)."""
    outline, red = outline_and_red(image, pane)
    check(len(outline) > 20 and len(red) > 50, "the selected model or its X arrow is not in the stage view")
    cx, cy = centre(outline)
    tip = max(red, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)
    base = min(red, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)
    dx, dy = tip[0] - base[0], tip[1] - base[1]
    n = (dx * dx + dy * dy) ** 0.5
    check(n > 20, "the X arrow is too short to drag")
    return outline, tip, (dx / n, dy / n)


def model_point(image, outline):
    """A pixel of the model inside its outline, as far as may be from the
    manipulator's handles drawn over it."""
    xs, ys = [x for x, _ in outline], [y for _, y in outline]
    # The box is convex: a pixel lies inside its silhouette when the outline
    # reaches past it on both sides of its row and of its column.
    rows, columns = {}, {}
    for x, y in outline:
        rows.setdefault(y, []).append(x)
        columns.setdefault(x, []).append(y)
    px = image.load()
    handles, body = [], []
    for y in range(min(ys) - 8, max(ys) + 9):
        for x in range(min(xs) - 8, max(xs) + 9):
            r, g, b = px[x, y]
            inside = (min(rows.get(y, [x])) < x < max(rows.get(y, [x]))
                      and min(columns.get(x, [y])) < y < max(columns.get(x, [y])))
            if max(r, g, b) - min(r, g, b) > 120 and (r, g, b) != OUTLINE:
                handles.append((x, y))
            elif inside and max(r, g, b) - min(r, g, b) < 12:
                body.append((x, y))
    check(body, "the model shows no surface inside its outline")
    return max(body, key=lambda p: min([(p[0] - h[0]) ** 2 + (p[1] - h[1]) ** 2 for h in handles] or [0]))


def patch_box(points):
    if not points:
        return "no place"
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return "%d..%d x %d..%d" % (min(xs), max(xs), min(ys), max(ys))


def is_model_patch(points, most):
    """Enough pixels for the box's outline, all within `most` pixels of
    each other both ways."""
    if len(points) < 60:
        return False
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return max(xs) - min(xs) <= most and max(ys) - min(ys) <= most


def translation_of(dump, uuid):
    line = [l for l in dump if l.startswith("entry=" + uuid)][0]
    return [float(v) for v in [f for f in line.split("\t") if f.startswith("t=")][0][2:].split(",")]


def live_record(program, timeout=20, differs_from=None, contains=None):
    """The probe's last stage record: (hash, dump lines); waits for one that
    differs from a hash, or holds a text."""
    end = time.monotonic() + timeout
    seen = None
    while time.monotonic() < end:
        try:
            with open(program.probe + ".stage", encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            lines = []
        if lines and lines[0].startswith("sha256="):
            seen = (lines[0][len("sha256="):], lines[1:])
            if (differs_from is None or seen[0] != differs_from) and (
                    contains is None or any(contains in l for l in seen[1])):
                return seen
        time.sleep(0.2)
    raise Failure("the live stage record did not change as expected (wanted %r, last %r)" % (contains, seen))


def wait_hash(program, expected, what, timeout=20):
    end = time.monotonic() + timeout
    while live_record(program)[0] != expected:
        if time.monotonic() > end:
            raise Failure(what)
        time.sleep(0.2)


def saved_record(tool, panel):
    r = subprocess.run([tool, "stage-record", panel], capture_output=True, text=True)
    check(r.returncode == 0, "stage-record failed: " + r.stderr)
    lines = r.stdout.splitlines()
    check(lines and lines[0].startswith("sha256="), "stage-record printed no hash")
    return lines[0][len("sha256="):], lines[1:]


def entries_of(dump, type_number):
    return [l for l in dump if l.startswith("entry=") and "\ttype=%d\t" % type_number in l]


def run(desktop, program_path, tool, artefacts, scratch):
    shots = [0]

    def shot(name):
        shots[0] += 1
        time.sleep(0.7)
        return desktop.screenshot(os.path.join(artefacts, "%02d-%s.png" % (shots[0], name)))

    def settled(name, ready=lambda image: True, timeout=60):
        """A screenshot once it shows what `ready` looks for and has stopped
        changing: the software-rendered views of a busy machine draw well
        after the project changed. The limit only catches a hang."""
        deadline = time.monotonic() + timeout
        last = None
        while True:
            image = shot(name)
            if ready(image) and last is not None and image.tobytes() == last.tobytes():
                return image
            if time.monotonic() > deadline:
                return image
            last = image

    box = os.path.join(scratch, "box.obj")
    with open(box, "w") as f:
        f.write(BOX)
    parent = os.path.join(scratch, "projects")
    os.makedirs(parent)
    probe = os.path.join(scratch, "probe")
    # The model import is a development feature of the File menu.
    desktop.show_development_features()
    p = Program(desktop, program_path, [], probe, os.path.join(artefacts, "program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    p.find(text="File", cls="QAction", timeout=30)
    new_project(p, desktop, parent)
    view = p.find(cls="QCanvasViewWidget", timeout=30)
    empty_canvas = shot("canvas-view-empty")
    switch_layout(p, desktop, "Stage")
    p.find(name="GLContainerWidgets[0]", timeout=30)
    shot("stage-view")

    p.menu("File", "Import", "Model Geometry File...")
    p.type_into(p.find(name="fileNameEdit", cls="QLineEdit", timeout=20), box)
    desktop.xdo("key", "Return")
    model = live_record(p, timeout=60, contains="\ttype=1\t")
    check(len(entries_of(model[1], 1)) == 1, "the box is not the stage's one model")
    pane = p.find(name="GLContainerWidgets[0]")
    imported = settled("model-imported", lambda image: shows_manipulator(image, pane))
    hashes = [model[0]]
    box_uuid = entries_of(model[1], 1)[0].split("\t")[0][len("entry="):]

    # W, a click on the box, then its X arrow dragged 150 px along the
    # arrow's own line on screen, pressed near the arrow's tip.
    desktop.xdo("mousemove", "--sync", pane["x"] + pane["w"] // 2, pane["y"] + pane["h"] // 2)
    desktop.xdo("key", "w")
    outline, _, _ = manipulator(imported, pane)
    p.click({"x": 0, "y": 0, "w": 0, "h": 0}, *model_point(imported, outline))
    # A click on the selected box changes nothing and is no step; a click
    # that lands on a handle without a move is a step that changes nothing.
    # Which of the two it was shows when the history is walked back.
    clicked = live_record(p, contains="selected=" + box_uuid)
    click_unchanged = clicked[0] == hashes[-1]
    if not click_unchanged:
        hashes.append(clicked[0])
    before = settled("box-clicked", lambda image: shows_manipulator(image, pane))
    _, tip, (ux, uy) = manipulator(before, pane)
    press = (int(round(tip[0] - 6 * ux)), int(round(tip[1] - 6 * uy)))
    desktop.xdo("mousemove", "--sync", press[0] - 4, press[1])
    time.sleep(0.2)
    desktop.xdo("mousemove", "--sync", press[0], press[1])
    time.sleep(0.3)
    # Each motion redraws the panes in software GL, so ten steps of 15 px;
    # each step moves the box by its share of the arrow's 0.9 handle units
    # on screen, so the box runs about a ninth ahead of the pointer.
    p.drag([(int(round(press[0] + ux * 15 * i)), int(round(press[1] + uy * 15 * i))) for i in range(11)],
           step_delay=0.05)
    moved = live_record(p, differs_from=hashes[-1], contains="selected=" + box_uuid)
    hashes.append(moved[0])
    t = translation_of(moved[1], box_uuid)
    check(t[0] > 0.1 and abs(t[1]) < 1e-4 and abs(t[2]) < 1e-4, "the drag on the X arrow moved the box by %r" % t)
    # The arrow keeps its size on screen, so its tip shows where the drag
    # put the box: about 165 px further along the line the arrow drew for
    # 150 px of pointer, a few pixels less in this perspective view.
    after = settled("box-moved", lambda image: shows_manipulator(image, pane))
    _, tip2, _ = manipulator(after, pane)
    along = (tip2[0] - tip[0]) * ux + (tip2[1] - tip[1]) * uy
    across = abs((tip2[0] - tip[0]) * -uy + (tip2[1] - tip[1]) * ux)
    check(155 <= along <= 180 and across <= 12,
          "the box moved %.1f px along its X arrow and %.1f px across it for a 150 px drag" % (along, across))

    # The arrow keys in the pane nudge the selected box by the move tool's
    # amount (1) in its nudge plane (XZ at first): Right along X, Up along
    # Z, each one history step.
    for key, axis in (("Right", 0), ("Up", 2)):
        before_t = translation_of(live_record(p)[1], box_uuid)
        desktop.xdo("key", key)
        nudged = live_record(p, differs_from=hashes[-1])
        hashes.append(nudged[0])
        t = translation_of(nudged[1], box_uuid)
        moved_by = [t[i] - before_t[i] for i in range(3)]
        wanted = [1.0 if i == axis else 0.0 for i in range(3)]
        check(all(abs(moved_by[i] - wanted[i]) < 1e-4 for i in range(3)),
              "%s moved the box by %r, not %r" % (key, moved_by, wanted))
    shot("box-nudged")
    # Delete in the pane takes the selected box away; Ctrl+Z brings the
    # record back as it was.
    desktop.xdo("key", "Delete")
    deleted = live_record(p, differs_from=hashes[-1])
    check(not entries_of(deleted[1], 1), "Delete in the stage pane left the selected box")
    shot("box-deleted")
    desktop.xdo("key", "ctrl+z")
    wait_hash(p, hashes[-1], "Ctrl+Z after Delete did not bring the box back as it was")

    p.menu("Stage", "Lights", "New Spotlight")
    light = live_record(p, differs_from=hashes[-1], contains="Untitled Spot Light")
    hashes.append(light[0])
    shot("spot-light")
    p.menu("Stage", "Materials", "New Material")
    material = live_record(p, differs_from=hashes[-1], contains="Untitled Material")
    hashes.append(material[0])
    shot("new-material")
    # The box's row in the Stage Objects outliner (after the five cameras
    # and the light) selects it; the new material, selected when it was
    # made, is then assigned to it.
    material_uuid = [l for l in material[1] if "\tlabel=Untitled Material" in l][0].split("\t")[0][len("material="):]
    outliner = p.find(cls="QStageOutlinerTreeWidget")
    p.click(outliner, dx=60, dy=10 + 6 * 25)
    selected = live_record(p, differs_from=hashes[-1], contains="selected=" + box_uuid)
    hashes.append(selected[0])
    p.menu("Stage", "Materials", "Assign Selected Material to Selected Models")
    assigned = live_record(p, differs_from=hashes[-1], contains="\tmaterial=" + material_uuid)
    hashes.append(assigned[0])
    shot("material-assigned")

    # The stage toolbar's Quad button, then each camera of the active (top
    # left) pane from the Stage View menu, which its pane's bar then names.
    p.click(p.find(name="layoutQuadToolButton"))
    p.find(name="GLContainerWidgets[3]", timeout=20)
    shot("quad")
    pane = p.find(name="GLContainerWidgets[0]")
    for entry, camera in (("Edit Camera", "Editing Camera"), ("Front Camera", "Front Camera"),
                          ("Top Camera", "Top Camera"), ("Left Camera", "Left Camera"),
                          ("Panel Camera", "Panel Camera")):
        p.menu("View", "View Camera", entry)
        end = time.monotonic() + 10
        while not any(w["name"] == "stageCameraComboBox" and w["text"] == camera and w["x"] < pane["x"] + pane["w"]
                      and w["y"] < pane["y"] for w in p.widgets()):
            if time.monotonic() > end:
                raise Failure("the top left pane's bar does not name the %s" % camera)
            time.sleep(0.2)
        shot("camera-" + camera.split()[0].lower())

    # Back through every edit to the record the import started from, and
    # forward again to the last.
    for expected in reversed(hashes[:-1]):
        desktop.xdo("key", "ctrl+z")
        wait_hash(p, expected, "Ctrl+Z did not bring the record back to an earlier state")
    # One more takes the import back: the stage as the new panel had it;
    # two when the click was a handle's step.
    def undo_import(wait):
        desktop.xdo("key", "ctrl+z")
        end = time.monotonic() + wait
        while entries_of(live_record(p)[1], 1):
            if time.monotonic() > end:
                return False
            time.sleep(0.2)
        return True
    click_step = False
    if not undo_import(20 if not click_unchanged else 5):
        check(click_unchanged, "Ctrl+Z did not take the imported box back")
        click_step = True
        check(undo_import(20), "Ctrl+Z did not take the imported box back")
    empty = live_record(p)
    check(not entries_of(empty[1], 4) and not any("Untitled Material" in l for l in empty[1]),
          "the first stage still holds the light or the material")
    shot("undone")
    for i, expected in enumerate(hashes):
        desktop.xdo("key", "ctrl+shift+z")
        wait_hash(p, expected, "Ctrl+Shift+Z did not bring the record forward again")
        if i == 0 and click_step:
            # The click's step again, which changes nothing: the keys are
            # taken in order, so the next one's wait covers it.
            desktop.xdo("key", "ctrl+shift+z")
    shot("redone")

    # Back in the canvas view the stage layer shows the box where the
    # canvas was blank before; the save is made from there.
    switch_layout(p, desktop, "Canvas")
    view = p.find(cls="QCanvasViewWidget", timeout=30)
    # The lit box is white like the paper: its shaded outline is what
    # differs, in one small patch, nothing elsewhere.
    a = empty_canvas.load()

    def changed_from_empty(image):
        b = image.load()
        return [(x, y) for y in range(view["y"] + 40, view["y"] + view["h"] - 20)
                for x in range(view["x"] + 20, view["x"] + view["w"] - 20)
                if sum(abs(a[x, y][c] - b[x, y][c]) for c in range(3)) > 10]

    canvas = settled("canvas-view-stage-layer", lambda image: is_model_patch(changed_from_empty(image), 150))
    changed = changed_from_empty(canvas)
    check(is_model_patch(changed, 150), "the canvas view's stage layer does not show the box (%d pixels changed in %s)"
          % (len(changed), patch_box(changed)))

    desktop.xdo("key", "ctrl+s")
    time.sleep(3)
    p.quit()
    panels = glob.glob(os.path.join(parent, "Story", "**", "*.qmn"), recursive=True)
    check(len(panels) == 1, "one panel file was expected, found %r" % panels)
    saved = saved_record(tool, panels[0])
    check(saved[0] == hashes[-1], "the saved stage record is not the live one")
    check(len(entries_of(saved[1], 1)) == 1 and len(entries_of(saved[1], 4)) == 1,
          "the saved stage lacks the model or the light")
    check(any("Untitled Material" in l for l in saved[1]), "the saved stage lacks the material")
    check(any(l.startswith("entry=" + box_uuid) and "\tmaterial=" + material_uuid in l for l in saved[1]),
          "the saved box does not carry the new material")
    check(translation_of(saved[1], box_uuid) == t, "the saved box is not where the drag put it")
    picture = os.path.join(artefacts, "panel.ppm")
    r = subprocess.run([tool, "panel-ppm", panels[0], picture], capture_output=True, text=True)
    check(r.returncode == 0, "panel-ppm failed: " + r.stderr)
    from PIL import Image
    flat = Image.open(picture).convert("RGB")
    w, h = flat.size
    shaded = [(i % w, i // w) for i, c in enumerate(flat.getdata()) if min(c) < 245]
    check(is_model_patch(shaded, w // 8), "the saved panel's picture does not show the box (%d pixels off white in %s)"
          % (len(shaded), patch_box(shaded)))
    with open(os.path.join(artefacts, "stage-record.txt"), "w") as f:
        f.write("sha256=%s\n%s\n" % (saved[0], "\n".join(saved[1])))

    # Opened again, the program's stage is the saved one.
    projects = glob.glob(os.path.join(parent, "Story", "*.qmz"))
    check(len(projects) == 1, "the project file is missing")
    again = Program(desktop, program_path, [projects[0]], probe + "-again", os.path.join(artefacts, "program-again.log"))
    desktop.wait_window("Story", timeout=90)
    again.dismiss_notices()
    shot("reopened")
    again.quit()
    check(saved_record(tool, panels[0])[0] == hashes[-1], "reopening changed the saved stage record")


def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-stage-e2e.", lambda desktop, scratch: run(desktop, program, tool, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
