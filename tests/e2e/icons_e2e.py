#!/usr/bin/python3
"""No visible button is drawn empty: the program as a person sees it, at
1600 x 900 and again at QT_SCALE_FACTOR=2 on a 3200 x 1800 screen.

usage: icons_e2e.py PROGRAM ARTEFACTS_DIR

Each run starts the program afresh on its own Xvfb, makes a project through
the File menu and opens every palette of the Window menu. The development
probe (QUILL_PROBE_BUTTONS) then draws every visible button and reports what
it shows: its text, or how many pixels of its picture stand out 3:1 from the
button's face. A button with neither fails. The 1600 x 900 run keeps
screenshots of the canvas tools palette, the canvas and view toolbars, the
windows toolbar and the panels toolbar in ARTEFACTS_DIR, and a table of the
canvas tools' names and keys, each button checked to carry no plain
tooltip (the palette gives What's This texts).
"""
import concurrent.futures
import os
import shutil
import sys
import tempfile
import time


from layouts_e2e import new_project
from storyboard_e2e import Desktop, Failure, Program, check

RUNS = [(1, (1600, 900)), (2, (3200, 1800))]
# Window menu entries that are not palettes.
NOT_PALETTES = {"View Mode", "Hide Palette Docks", "Palette Docks Settings", "Main Window Settings",
                "Main Toolbar Settings", "Reset Workspace"}
# The canvas tools: button, name and key (the canvas tools table; the text
# and crop tools have no key).
TOOLS = [
    ("handToolButton", "Hand", "H"), ("zoomToolButton", "Zoom", "Z"), ("paintToolButton", "Paint Brush", "B"),
    ("eraserToolButton", "Eraser Brush", "E"), ("paintBucketToolButton", "Fill", "G"),
    ("gradientToolButton", "Gradient", "Shift+G"), ("eyedropperBucketToolButton", "Eyedropper", "I"),
    ("translateToolButton", "Select & Move", "V"), ("transformToolButton", "Free Transform", "Ctrl+T"),
    ("distortToolButton", "Distort Transform", "Ctrl+Shift+T"),
    ("selectRectangleToolButton", "Rectangle Selection", "M"), ("selectLassoToolButton", "Lasso Selection", "L"),
    ("selectMagicWandToolButton", "Magic Selection", "W"), ("textToolButton", "Canvas Text Editor", ""),
    ("cropToolButton", "Canvas Crop", ""),
]
# Screenshots of these widgets (by class) at 1600 x 900.
SHOTS = [("QCanvasToolsPaletteWidget", "canvas-tools-palette"), ("QCanvasToolbarWidget", "canvas-toolbar"),
         ("QCanvasViewToolbarWidget", "canvas-view-toolbar"), ("QWindowsToolbarWidget", "windows-toolbar"),
         ("QPanelsPaletteToolbarWidget", "panels-toolbar")]


class ScaledProgram(Program):
    """The probe speaks in logical pixels; X input and screenshots in device
    pixels."""

    def __init__(self, desktop, binary, probe, log, scale):
        self.scale = scale
        super().__init__(desktop, binary, [], probe, log)

    def widgets(self):
        out = super().widgets()
        for w in out:
            for k in ("x", "y", "w", "h"):
                w[k] *= self.scale
        return out


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def settled(path, since, timeout=30):
    """The probe file once it was rewritten after `since` and stayed the same
    for a second."""
    end = time.monotonic() + timeout
    last, stable_from = None, None
    while time.monotonic() < end:
        fresh = os.path.exists(path) and os.path.getmtime(path) >= since
        lines = read_lines(path)
        if fresh and lines == last:
            if time.monotonic() - stable_from >= 1.0:
                return lines
        else:
            last, stable_from = lines, time.monotonic()
        time.sleep(0.2)
    raise Failure("the probe did not settle %s within %d s" % (os.path.basename(path), timeout))


def window_menu_entries(program):
    """The Window menu's entries: text and checked state of each. The menu's
    own entries are the ones in the column of "Hide Palette Docks"."""
    # A program busy with the last step can miss the click that opens the
    # menu: then it is opened again.
    for attempt in range(3):
        program.menu("Window")
        try:
            anchor = program.find(text="Hide Palette Docks", cls="QAction", timeout=10)
            break
        except Failure:
            if attempt == 2:
                raise
            program.d.xdo("key", "Escape")
            time.sleep(0.5)
    entries = []
    for line in read_lines(program.probe + ".widgets"):
        p = line.split("\t")
        if not p[0].startswith("action:") or len(p) < 8:
            continue
        if int(p[2]) * program.scale == anchor["x"]:
            entries.append((p[6], p[7] == "checked"))
    program.d.xdo("key", "Escape")
    time.sleep(0.3)
    return entries


def open_every_palette(program):
    opened = []
    for text, checked in window_menu_entries(program):
        if text in NOT_PALETTES or checked:
            continue
        program.menu("Window", text)
        time.sleep(0.5)
        opened.append(text)
    return opened


def faces(program, since):
    """The button faces the probe wrote after `since`, once they hold still:
    the palettes opened since then each made it look again."""
    program.d.xdo("mousemove", "--sync", 5, 5)
    lines = settled(program.probe + ".buttons", since)
    out = []
    for line in lines:
        p = line.split("\t")
        if len(p) >= 7:
            out.append({"state": p[0], "path": p[1], "cls": p[2], "rect": p[3], "text": p[4], "tooltip": p[5],
                        "standing": int(p[6])})
    return out


def tooltip_table(buttons, artefacts):
    rows, faults = [], []
    # Other palettes have buttons of the same names (the stage tools').
    by_name = {b["path"].split("/")[-1]: b for b in buttons if "/CanvasToolsPaletteWidget/" in b["path"]}
    for name, tool, key in TOOLS:
        b = by_name.get(name)
        tooltip = b["tooltip"] if b else "(not shown)"
        # The palette explains its tools in What's This texts: a plain
        # tooltip would pop up over the canvas beside them.
        expected = ""
        ok = tooltip == expected
        rows.append("| `%s` | %s | %s | %s | %s |" % (name, tool, key, tooltip, "yes" if ok else "NO"))
        # The crop tool's button is hidden in the storyboard product.
        if b and not ok:
            faults.append("%s: tooltip %r; the canvas tools palette gives What's This texts only" % (name, tooltip))
    with open(os.path.join(artefacts, "canvas-tool-tooltips.md"), "w") as f:
        f.write("| Button | Tool | Key | Tooltip | Matches |\n|---|---|---|---|---|\n")
        f.write("\n".join(rows) + "\n")
    return faults


def crop_shots(program, desktop, artefacts):
    full = os.path.join(artefacts, "icons-1600x900.png")
    image = desktop.screenshot(full)
    for cls, name in SHOTS:
        found = [w for w in program.widgets() if w["cls"] == cls and w["w"] > 0 and w["h"] > 0]
        if not found:
            continue
        w = found[0]
        image.crop((w["x"], w["y"], w["x"] + w["w"], w["y"] + w["h"])).save(os.path.join(artefacts, name + ".png"))


def run(program_path, artefacts, scale, size, report):
    scratch = tempfile.mkdtemp(prefix="quill-icons.")
    desktop = Desktop(scratch, size)
    faults = []
    try:
        desktop.env["QT_SCALE_FACTOR"] = str(scale)
        desktop.env["QUILL_PROBE_BUTTONS"] = "1"
        probe = os.path.join(scratch, "probe")
        p = ScaledProgram(desktop, program_path, probe, os.path.join(artefacts, "icons-x%d.log" % scale), scale)
        desktop.wait_window("Quillmere")
        p.dismiss_notices()
        p.find(text="File", cls="QAction", timeout=60)
        parent = os.path.join(scratch, "projects")
        os.makedirs(parent)
        new_project(p, desktop, parent)
        since = time.time()
        opened = open_every_palette(p)
        report.append("x%d: opened %s" % (scale, ", ".join(opened)))
        buttons = faces(p, since)
        check(len(buttons) > 50, "x%d: the probe reported only %d buttons" % (scale, len(buttons)))
        empty = [b for b in buttons if b["state"] == "empty"]
        report.append("x%d: %d visible buttons, %d empty" % (scale, len(buttons), len(empty)))
        for b in empty:
            faults.append("x%d: %s (%s at %s) shows neither text nor a picture (%d pixels stand out)"
                          % (scale, b["path"], b["cls"], b["rect"], b["standing"]))
        with open(os.path.join(artefacts, "buttons-x%d.tsv" % scale), "w") as f:
            f.write("\n".join(read_lines(probe + ".buttons")) + "\n")
        if scale == 1:
            crop_shots(p, desktop, artefacts)
            faults += tooltip_table(buttons, artefacts)
        else:
            desktop.screenshot(os.path.join(artefacts, "icons-x2.png"))
        p.quit()
    finally:
        desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return faults


def main():
    program_path, artefacts = sys.argv[1:3]
    os.makedirs(artefacts, exist_ok=True)
    reports = [[] for _ in RUNS]
    with concurrent.futures.ThreadPoolExecutor(len(RUNS)) as pool:
        runs = [pool.submit(run, program_path, artefacts, scale, size, report)
                for (scale, size), report in zip(RUNS, reports)]
    faults, failed = [], []
    for r, report in zip(runs, reports):
        print("\n".join(report))
        try:
            faults += r.result()
        except Failure as f:
            failed.append(str(f))
    if failed:
        print("FAILED: %s" % "; ".join(failed))
        return 1
    if faults:
        print("FAILED:")
        for line in faults:
            print("  " + line)
        return 1
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
