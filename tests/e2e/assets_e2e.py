#!/usr/bin/python3
"""The Asset Libraries palette driven as a person drives it: a project with
a red picture in its asset folder opens, Window > Asset Libraries shows the
tree, the filter leaves the picture's row under its library, a double click
adds the picture to the canvas as a layer (the view turns red in its middle)
and Ctrl+Z takes it away again (the view is as before, pixel for pixel);
dragged from its row onto the canvas, the picture lands centred on the drop
point at the size the double click gave it; two layers dragged from Canvas
Layers onto the library's row become one PSD that psd-tools reads as both
pictures in their places, and the canvas stays as it was.

usage: assets_e2e.py PROGRAM TOOL ARTEFACTS_DIR
"""
import os
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import HANG, Program, check, run_on_desktop, tree_rows, until  # noqa: E402

def run(desktop, binary, tool, artefacts, scratch):
    folder = os.path.join(scratch, "projects", "Story")
    r = subprocess.run([tool, "make-project", folder, "Story", "2", "320", "240"], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    assets = os.path.join(folder, "Assets")
    os.makedirs(os.path.join(assets, "Sets"), exist_ok=True)
    Image.new("RGBA", (120, 90), (230, 20, 20, 255)).save(os.path.join(assets, "redsquare.png"))
    Image.new("RGBA", (30, 30), (20, 20, 230, 255)).save(os.path.join(assets, "Sets", "bluesquare.png"))

    p = Program(desktop, binary, [os.path.join(folder, "Story.qmz")], os.path.join(scratch, "probe"),
                os.path.join(artefacts, "program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    desktop.wait_window("Story.qmz", timeout=90)
    p.dismiss_notices()
    view = p.find(name="m_canvasGLContainerWidget", timeout=30)
    time.sleep(1.0)
    centre = (view["x"] + view["w"] // 2, view["y"] + view["h"] // 2)
    before = desktop.screenshot(os.path.join(artefacts, "01-opened.png"))
    check(min(before.getpixel(centre)) > 200, "the new panel shows white")

    p.menu("Window", "Asset Libraries")
    tree = p.find(name="assetsTreeView", timeout=30)
    desktop.screenshot(os.path.join(artefacts, "02-palette.png"))
    until(lambda: len(tree_rows(p.widgets(), tree)) >= 2, "the tree shows no project library and primitives")

    p.type_into(p.find(name="filterLineEdit"), "redsq")

    def filtered():
        widgets = p.widgets()
        if any(w["name"] == "filterLineEdit" and w["text"] == "redsq" for w in widgets):
            return tree_rows(widgets, tree)
        return None

    # The map that shows the filter typed shows the rows it leaves: the
    # library's, then the picture's in place of the primitives'.
    bands = until(filtered, "the filter does not show what was typed")
    desktop.screenshot(os.path.join(artefacts, "03-filtered.png"))
    check(len(bands) >= 2 and "redsquare" in bands[1]["text"],
          "the filter leaves other rows than the library and the picture: %r" % [b["text"] for b in bands])
    row = bands[1]

    p.click(row)
    time.sleep(0.5)
    desktop.screenshot(os.path.join(artefacts, "04-selected.png"))
    check(p.find(name="labelValue", text="redsquare", timeout=HANG), "the information panel names the picture")
    desktop.xdo("click", "--repeat", "2", "--delay", "80", 1)
    time.sleep(1.2)
    added = desktop.screenshot(os.path.join(artefacts, "05-added.png"))
    # The palette window may cover the middle of the view: count red.
    def reds(img):
        crop = img.crop((view["x"], view["y"], view["x"] + view["w"], view["y"] + view["h"]))
        return sum(1 for r, g, b in crop.getdata() if r > 180 and g < 80 and b < 80)
    check(reds(added) > reds(before) + 5000, "the picture shows on the canvas (%d red pixels, %d before)"
          % (reds(added), reds(before)))

    desktop.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync")
    time.sleep(0.3)
    desktop.xdo("key", "ctrl+z")
    time.sleep(1.5)
    undone = desktop.screenshot(os.path.join(artefacts, "06-undone.png"))
    # The view where the palette window does not cover it, pixel for pixel.
    window = [w for w in p.widgets() if w["cls"] == "QPaletteWindow" and w["text"] == "Asset Libraries"]
    left = max(view["x"], window[0]["x"] + window[0]["w"] + 2) if window else view["x"]
    box = (left, view["y"], view["x"] + view["w"], view["y"] + view["h"])
    check(list(undone.crop(box).getdata()) == list(before.crop(box).getdata()),
          "undo gives the canvas view back as it was")

    # The double-clicked picture's height on screen, where nothing covers it.
    def red_box(img, area):
        """The solid red block in the area: pixels red with red two pixels
        to every side, so the canvas's thin red guide lines do not count."""
        px = img.load()

        def red(x, y):
            r, g, b = px[x, y][:3]
            return r > 180 and g < 80 and b < 80
        xs, ys = [], []
        for y in range(area[1] + 2, area[3] - 2):
            for x in range(area[0] + 2, area[2] - 2):
                if red(x, y) and red(x - 2, y) and red(x + 2, y) and red(x, y - 2) and red(x, y + 2):
                    xs.append(x)
                    ys.append(y)
        # The two pixels at each edge that the test left out.
        return (min(xs) - 2, min(ys) - 2, max(xs) + 2, max(ys) + 2) if xs else None
    shown = red_box(added, (box[0] + 4, box[1] + 30, box[2] - 4, box[3] - 30))
    check(shown, "the added picture showed beside the palette")
    height = shown[3] - shown[1] + 1

    # Dragged from its row onto the canvas: centred on the drop point, at the
    # picture's size.
    drop = (left + 150, view["y"] + 150)
    start = (row["x"] + 60, row["y"] + row["h"] // 2)
    path = [start] + [(start[0] + (drop[0] - start[0]) * i // 20, start[1] + (drop[1] - start[1]) * i // 20)
                      for i in range(1, 21)] + [drop, drop]
    p.drag(path, step_delay=0.05)
    time.sleep(1.2)
    dropped = desktop.screenshot(os.path.join(artefacts, "07-dropped.png"))
    placed = red_box(dropped, (left + 2, view["y"] + 2, view["x"] + view["w"] - 2, view["y"] + view["h"] - 2))
    check(placed, "the dragged picture shows on the canvas")
    cx, cy = (placed[0] + placed[2]) / 2, (placed[1] + placed[3]) / 2
    check(abs(cx - drop[0]) <= 3 and abs(cy - drop[1]) <= 3,
          "the dropped picture is centred on %r, not at (%.1f, %.1f)" % (drop, cx, cy))
    h = placed[3] - placed[1] + 1
    w = placed[2] - placed[0] + 1
    check(abs(h - height) <= 2 and abs(w * 3 - h * 4) <= 8,
          "the dropped picture is %dx%d on screen, the added one %d high" % (w, h, height))

    # A second copy by double click, then both layers from Canvas Layers
    # dropped on the project's library row: one PSD of the two, the
    # canvas as it was.
    p.click(row)
    desktop.xdo("click", "--repeat", "2", "--delay", "80", 1)
    time.sleep(1.2)
    two = desktop.screenshot(os.path.join(artefacts, "08-two-layers.png"))
    layers = p.find(cls="QLayersScrollArea", timeout=10)
    first = {"x": layers["x"] + 80, "y": layers["y"], "w": 40, "h": 40}
    second = {"x": layers["x"] + 80, "y": layers["y"] + 40, "w": 40, "h": 40}
    p.click(first)
    desktop.xdo("keydown", "ctrl")
    p.click(second)
    desktop.xdo("keyup", "ctrl")
    time.sleep(0.5)
    library_row = (bands[0]["x"] + 60, bands[0]["y"] + bands[0]["h"] // 2)
    start = (second["x"] + 20, second["y"] + 20)
    path = [start] + [(start[0] + (library_row[0] - start[0]) * i // 20,
                       start[1] + (library_row[1] - start[1]) * i // 20) for i in range(1, 21)] + [library_row] * 3
    p.drag(path, step_delay=0.05)
    p.wait_keyboard(p.find(cls="QInputDialog", timeout=15))
    desktop.xdo("key", "Return")
    time.sleep(1.2)
    psd = os.path.join(assets, "Exported Layers.psd")
    check(os.path.exists(psd), "two layers dropped on the library became %s" % psd)
    r = subprocess.run(["/usr/bin/python3", "-c",
                        "import sys\nfrom psd_tools import PSDImage\np = PSDImage.open(sys.argv[1])\n"
                        "print(len(list(p)))\nfor l in p: print(l.name, l.left, l.top, l.width, l.height)", psd],
                       capture_output=True, text=True)
    lines = r.stdout.splitlines()
    check(r.returncode == 0 and lines[:1] == ["2"], "psd-tools reads two layers, not %r %r" % (r.stdout, r.stderr))
    boxes = [tuple(int(v) for v in line.split()[-4:]) for line in lines[1:]]
    check(all(line.split()[0] == "redsquare" and b[2:] == (120, 90) for line, b in zip(lines[1:], boxes)),
          "both layers are the 120 x 90 picture by name: %r" % lines)
    check(boxes[0][:2] != boxes[1][:2] and min(b[0] for b in boxes) == 0 and min(b[1] for b in boxes) == 0,
          "the layers keep their places, the union's corner at the origin: %r" % boxes)
    after = desktop.screenshot(os.path.join(artefacts, "09-exported.png"))
    check(list(after.crop(box).getdata()) == list(two.crop(box).getdata()),
          "the export left the canvas as it was")

def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-assets-e2e.",
                          lambda desktop, scratch: run(desktop, program, tool, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
