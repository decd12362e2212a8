#!/usr/bin/python3
"""A person makes an animatic from a fresh start and gets it all back.

usage: animatic_e2e.py PROGRAM TOOL ARTEFACTS_DIR

On a private 1600 x 900 Xvfb with fresh settings, all input through
xdotool (the probe only tells where widgets are): the welcome wizard
answered, File > New Project, eight panels from the panel organiser; on
each, a stroke with each of two brush presets, a text caption and a picture
dragged from the Asset Libraries palette; on three of them a stage with the
primitives library's cube, a spotlight and the panel camera dollied with
the wheel. The timeline and export half runs when animatic_timeline_export
is beside this file. Ctrl+S, the resident memory read, File > Exit; started
again, File > Open Recent; the live stage record is the saved one and every
panel, layer, text, stage record and clip read back through QuillE2ETool is
as it was saved. A screenshot of every step and summary.json (resident
memory, export seconds, step times) stay in ARTEFACTS_DIR.
"""
import json
import os
import sys
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layouts_e2e import new_project, switch_layout  # noqa: E402
from stage_e2e import entries_of, live_record, saved_record  # noqa: E402
from storyboard_e2e import (HANG, Failure, Program, check, line, near, run_on_desktop,  # noqa: E402
                            tool_lines, tree_rows, until, wait_view_keyboard)

try:
    import animatic_timeline_export
except ImportError:
    animatic_timeline_export = None

PANELS = 8
STAGED = (0, 3, 6)
CANVAS = (1920, 1080)
RED = (230, 20, 20)


def caption(i):
    return "SHOT %d - EXT. HARBOUR" % (i + 1)


def is_ink(rgb):
    return min(rgb[:3]) < 200 and not is_red(rgb)


def is_red(rgb):
    r, g, b = rgb[:3]
    return r > 180 and g < 80 and b < 80


def camera(dump, name="panel"):
    return next((l for l in dump if l.startswith("camera=%s\t" % name)), None)


class Run:
    def __init__(self, desktop, program, tool, artefacts, scratch):
        self.d, self.program, self.tool = desktop, program, tool
        self.artefacts, self.scratch = artefacts, scratch
        self.shots = 0
        self.steps = {}
        self.p = None

    def shot(self, name):
        self.shots += 1
        time.sleep(0.4)
        return self.d.screenshot(os.path.join(self.artefacts, "%02d-%s.png" % (self.shots, name)))

    def focus(self):
        """No window manager: give the main window the keyboard by hand."""
        self.d.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync", check_rc=False)
        time.sleep(0.2)

    def wait(self, cond, what, timeout=30):
        end = time.monotonic() + timeout
        while True:
            v = cond()
            if v:
                return v
            if time.monotonic() > end:
                raise Failure(what)
            time.sleep(0.2)

    def title(self):
        return self.p.title("Story.qmz")

    def palette(self, name, cls):
        """Opens a palette from the Window menu unless it is on screen."""
        if not any(w["cls"] == cls for w in self.p.widgets()):
            self.p.menu("Window", name)
        return self.p.find(cls=cls, timeout=20)

    def close_palette(self, name, cls):
        if any(w["cls"] == cls for w in self.p.widgets()):
            self.p.menu("Window", name)
            self.wait(lambda: not any(w["cls"] == cls for w in self.p.widgets()), "the %s palette stays open" % name)

    # ---- the asset palette -------------------------------------------------------------------------------------

    def asset_row(self, text, label):
        """The Asset Libraries palette filtered to `text`; returns the row of
        the one asset left, chosen alone (the information panel names
        `label`), as the probe's map places it."""
        if not any(w["name"] == "assetsTreeView" for w in self.p.widgets()):
            self.p.menu("Window", "Asset Libraries")
        tree = self.p.find(name="assetsTreeView", timeout=30)
        self.p.type_into(self.p.find(name="filterLineEdit"), text)

        def row(widgets):
            return next((r for r in tree_rows(widgets, tree) if text.lower() in r["text"].lower()), None)

        def filtered():
            widgets = self.p.widgets()
            return widgets if any(w["name"] == "filterLineEdit" and w["text"] == text for w in widgets) else None

        # The map that shows the filter typed shows the rows it leaves.
        if row(until(filtered, "the asset filter does not show %r" % text)) is None:
            # The refresh button reads folders changed since the tree was built.
            self.p.click(self.p.find(name="refreshToolButton"))
        r = until(lambda: row(self.p.widgets()), "the asset tree shows no row for %r" % text)
        self.p.click(r)
        self.p.find(name="labelValue", text=label, timeout=HANG)
        # The drag carries every chosen row: the asset's alone.
        until(lambda: [x["text"] for x in tree_rows(self.p.widgets(), tree) if x["state"] == "checked"] == [r["text"]],
              "the asset tree does not choose %r alone" % r["text"])
        # A press on the row next (a drag, a double click) is no double
        # click with the one that chose it: the double-click interval passes.
        time.sleep(0.6)
        return row(self.p.widgets()) or r

    # ---- the steps -----------------------------------------------------------------------------------------

    def step(self, name, fn, *args):
        t0 = time.monotonic()
        out = fn(*args)
        self.steps[name] = round(time.monotonic() - t0, 1)
        print("%s: %.1f s" % (name, self.steps[name]), flush=True)
        return out

    def start(self):
        self.parent = os.path.join(self.scratch, "projects")
        os.makedirs(self.parent)
        self.p = Program(self.d, self.program, [], os.path.join(self.scratch, "probe"),
                         os.path.join(self.artefacts, "first-run.log"))
        self.d.wait_window("Quillmere", timeout=90)
        self.shot("welcome-wizard")
        check(self.p.dismiss_notices() >= 1, "a fresh start showed no welcome wizard")
        self.p.find(text="File", cls="QAction", timeout=30)
        self.shot("start-screen")
        new_project(self.p, self.d, self.parent)
        self.folder = os.path.join(self.parent, "Story")
        self.project = os.path.join(self.folder, "Story.qmz")
        check(os.path.exists(self.project), "File > New Project made no " + self.project)
        # The picture the asset palette offers, in the project's own library.
        assets = os.path.join(self.folder, "Assets")
        os.makedirs(assets, exist_ok=True)
        Image.new("RGBA", (160, 120), RED + (255,)).save(os.path.join(assets, "harbour.png"))
        self.shot("new-project")

    def make_panels(self):
        self.palette("Panel Organiser", "QPanelThumbnailsScrollArea")
        new_panel = self.p.find(name="panelNewPNToolButton")
        for n in range(2, PANELS + 1):
            before = self.title()
            self.p.click(new_panel)
            self.wait(lambda: self.title() != before, "the organiser's New Panel made no panel %d" % n)
        self.shot("eight-panels")
        self.close_palette("Panel Organiser", "QPanelThumbnailsScrollArea")
        # Back to the first panel in story order.
        self.focus()
        before = self.title()
        self.d.xdo("key", "ctrl+shift+Left")
        self.wait(lambda: self.title() != before, "Ctrl+Shift+Left did not go back to the first panel")

    def canvas_map(self):
        view = self.p.find(name="m_canvasGLContainerWidget", timeout=30)
        zoom = min(view["w"] / CANVAS[0], view["h"] / CANVAS[1])
        cx, cy = view["x"] + view["w"] / 2.0, view["y"] + view["h"] / 2.0
        return view, lambda c: (round(cx + (c[0] - CANVAS[0] / 2) * zoom), round(cy + (c[1] - CANVAS[1] / 2) * zoom))

    # Canvas points: the strokes top left, the caption bottom left, the
    # picture dropped on the right half.
    STROKES = [((200, 200), (800, 260)), ((200, 420), (800, 520))]
    CAPTION_AT = (560, 900)
    DROP_AT = (1400, 500)

    def draw_panel(self, i):
        view, to_screen = self.canvas_map()
        self.p.click(self.p.find(name="paintToolButton"))
        for k, (a, b) in enumerate(self.STROKES):
            presets = self.palette("Brush Presets", "QBrushPresetsScrollArea")
            self.p.click(presets, dx=presets["w"] // 4 + k * (presets["w"] // 2), dy=25)
            self.close_palette("Brush Presets", "QBrushPresetsScrollArea")
            self.p.drag(line(to_screen(a), to_screen(b), 20))
        self.p.click(self.p.find(name="textToolButton"))
        cx, cy = to_screen(self.CAPTION_AT)
        around = (cx - 200, cy - 60, cx + 250, cy + 60)
        before = self.d.screenshot(os.path.join(self.scratch, "caption.png")).crop(around)
        self.p.click({"x": 0, "y": 0, "w": 0, "h": 0}, cx, cy)
        # Typed once the new text shows and X gives the view the keyboard, as
        # a person types once they see it: keys typed before then go to the
        # main window, and the text keeps its placeholder.
        self.d.look(os.path.join(self.scratch, "caption.png"),
                    lambda img: ImageChops.difference(img.crop(around), before).getbbox() is not None)
        # A click into the new text puts the caret in it: the caption goes
        # into the same, still empty, text either way.
        wait_view_keyboard(self.p, "the canvas view did not get the keyboard for panel %d's caption" % (i + 1),
                           lambda: self.shot("panel%d-keyboard-unmet" % (i + 1)),
                           lambda: self.p.click({"x": 0, "y": 0, "w": 0, "h": 0}, cx, cy - 8))
        self.d.xdo("type", "--delay", "25", caption(i))

        def inked(img):
            xs = [x for x in range(cx - 200, cx + 200) for y in range(cy - 8, cy + 9, 4)
                  if is_ink(img.getpixel((x, y)))]
            # The placeholder is narrower than the caption.
            return xs and max(xs) - min(xs) > 170

        check(inked(self.d.look(os.path.join(self.scratch, "caption.png"), inked)),
              "panel %d's caption does not show as typed" % (i + 1))
        # Another tool commits the text.
        self.p.click(self.p.find(name="paintToolButton"))
        self.shot("panel%d-drawn" % (i + 1))
        row = self.asset_row("harbour", "harbour")
        start = (row["x"] + 60, row["y"] + row["h"] // 2)
        drop = to_screen(self.DROP_AT)
        self.p.move_to(*start)
        self.d.xdo("mousedown", 1)
        for s in range(1, 21):
            self.d.xdo("mousemove", start[0] + (drop[0] - start[0]) * s // 20, start[1] + (drop[1] - start[1]) * s // 20)
            time.sleep(0.05)
        # A drag takes the place of the last motion it handled: on a loaded
        # machine the release must wait until the drag has seen the pointer
        # arrive, or the picture lands short of the drop point.
        time.sleep(0.6)
        self.d.xdo("mousemove", drop[0] + 1, drop[1])
        time.sleep(0.3)
        self.d.xdo("mousemove", drop[0], drop[1])
        time.sleep(0.6)
        self.d.xdo("mouseup", 1)
        time.sleep(1)
        img = self.shot("panel%d-picture" % (i + 1))
        reds = [(x, y) for y in range(drop[1] - 40, drop[1] + 41, 4) for x in range(drop[0] - 50, drop[0] + 51, 4)
                if is_red(img.getpixel((x, y)))]
        check(len(reds) > 150, "the picture dropped on panel %d does not show at the drop point %s" % (i + 1, drop))
        self.close_palette("Asset Libraries", "QAssetsPaletteWidget")
        self.wait(lambda: not any(w["name"] == "assetsTreeView" for w in self.p.widgets()),
                  "the Asset Libraries palette stays open")

    def stage_panel(self, i):
        switch_layout(self.p, self.d, "Stage")
        pane = self.p.find(name="GLContainerWidgets[0]", timeout=30)
        first = live_record(self.p, timeout=30)
        row = self.asset_row("Cube", "Cube")
        self.p.move_to(row["x"] + row["w"] // 2, row["y"] + row["h"] // 2)
        self.d.xdo("click", "--repeat", "2", "--delay", "80", 1)
        model = live_record(self.p, timeout=60, differs_from=first[0], contains="\ttype=1\t")
        self.shot("panel%d-cube" % (i + 1))
        self.p.menu("Window", "Asset Libraries")
        self.p.menu("Stage", "Lights", "New Spotlight")
        light = live_record(self.p, differs_from=model[0], contains="Untitled Spot Light")
        self.p.menu("View", "View Camera", "Panel Camera")
        self.wait(lambda: any(w["name"] == "stageCameraComboBox" and w["text"] == "Panel Camera"
                              for w in self.p.widgets()), "the stage pane does not look through the panel camera")
        pane = self.p.find(name="GLContainerWidgets[0]")
        box = (pane["x"], pane["y"], pane["x"] + pane["w"], pane["y"] + pane["h"])
        time.sleep(1)
        before = self.shot("panel%d-light" % (i + 1)).crop(box)
        # The wheel dollies the camera the pane looks through.
        self.p.move_to(pane["x"] + pane["w"] // 2, pane["y"] + pane["h"] // 2)
        for _ in range(3):
            self.d.xdo("click", 5)
            time.sleep(0.2)
        self.wait(lambda: self.d.screenshot(os.path.join(self.scratch, "pane.png")).crop(box).tobytes()
                  != before.tobytes(), "the wheel did not move the panel camera on panel %d" % (i + 1))
        self.shot("panel%d-stage" % (i + 1))
        switch_layout(self.p, self.d, "Canvas")
        self.p.find(name="m_canvasGLContainerWidget", timeout=30)
        return light

    def panels(self):
        self.staged = {}
        for i in range(PANELS):
            t0 = time.monotonic()
            self.draw_panel(i)
            if i in STAGED:
                self.staged[i] = self.stage_panel(i)
            self.steps["panel %d" % (i + 1)] = round(time.monotonic() - t0, 1)
            print("panel %d: %.1f s" % (i + 1, self.steps["panel %d" % (i + 1)]), flush=True)
            if i + 1 < PANELS:
                before = self.title()
                self.focus()
                self.d.xdo("key", "ctrl+Right")
                self.wait(lambda: self.title() != before, "Ctrl+Right did not go on to panel %d" % (i + 2))

    def timeline_and_export(self):
        if animatic_timeline_export is None:
            print("note: tests/e2e/animatic_timeline_export.py is not here; the timeline and export step is left out")
            return None
        ctx = {"tool": self.tool, "art": self.artefacts, "scratch": self.scratch, "project": self.folder,
               "panels": self.panel_names(), "shot": self.shot}
        return animatic_timeline_export.time_and_export(self.p, ctx)

    def panel_names(self):
        return [l.split("\t")[0][len("panel="):] for l in tool_lines(self.tool, "project-panels", self.project)
                if l.startswith("panel=")]

    def save_and_quit(self):
        # The project file is written last, after every changed panel's. A
        # project saved since its last change (File > Export... saves first)
        # has nothing to write.
        written = os.stat(self.project).st_mtime_ns
        changed = "Story.qmz*" in self.title()
        self.focus()
        self.d.xdo("key", "ctrl+s")
        if changed:
            self.wait(lambda: os.stat(self.project).st_mtime_ns != written, "Ctrl+S did not write the project file", 90)
        else:
            time.sleep(1.0)
            check("Story.qmz*" not in self.title(), "Ctrl+S on a saved project left it marked as changed")
        self.shot("saved")
        with open("/proc/%d/status" % self.p.proc.pid) as f:
            rss = [int(l.split()[1]) for l in f if l.startswith("VmRSS:")][0]
        self.p.menu("File", "Exit")
        check(self.p.wait_exit(60, os.path.join(self.artefacts, "exit-stuck.png")) == 0,
              "File > Exit did not end the program with status 0")
        return rss

    def read_back(self):
        """Everything the saved files hold, through QuillCore."""
        out = {"panels": [], "timing": tool_lines(self.tool, "project-timing", self.project)}
        for l in tool_lines(self.tool, "project-panels", self.project):
            if not l.startswith("panel="):
                continue
            name, path = l[len("panel="):].split("\t")
            out["panels"].append({"name": name, "file": path, "info": tool_lines(self.tool, "panel-info", path),
                                  "stage": saved_record(self.tool, path)})
        return out

    def check_saved(self, saved, timed):
        panels = saved["panels"]
        check(len(panels) == PANELS, "the saved project holds %d panels, not %d" % (len(panels), PANELS))
        for i, panel in enumerate(panels):
            info = panel["info"]
            texts = [l[len("text="):] for l in info if l.startswith("text=")]
            check(texts == [caption(i)], "panel %d's saved texts are %r, not [%r]" % (i + 1, texts, caption(i)))
            # The paint layer, the text, the picture and the stage.
            check("layers=4" in info, "panel %d saved %r, expected four layers" % (i + 1, info))
            out = os.path.join(self.scratch, "panel%d.ppm" % i)
            tool_lines(self.tool, "panel-ppm", panel["file"], out)
            pic = Image.open(out).convert("RGB")
            for a, b in self.STROKES:
                mid = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
                check(near(pic, mid[0], mid[1], 6, is_ink), "panel %d's saved picture has no stroke at %s" % (i + 1, mid))
            check(is_red(pic.getpixel(self.DROP_AT)), "panel %d's saved picture has no dropped picture at %s"
                  % (i + 1, self.DROP_AT))
            models, lights = entries_of(panel["stage"][1], 1), entries_of(panel["stage"][1], 4)
            if i in STAGED:
                # The wheel's dolly is an undo point, not a command: the
                # live record the probe last wrote has the cube and light,
                # the saved one those and the moved camera.
                check(entries_of(panel["stage"][1], 1) == entries_of(self.staged[i][1], 1) and
                      entries_of(panel["stage"][1], 4) == entries_of(self.staged[i][1], 4),
                      "panel %d's saved stage holds other models or lights than were made" % (i + 1))
                check(len(models) == 1 and len(lights) == 1,
                      "panel %d's saved stage holds %d models and %d lights" % (i + 1, len(models), len(lights)))
                check(camera(panel["stage"][1]) != camera(self.staged[i][1]),
                      "panel %d's saved panel camera is where it was before the wheel: %s"
                      % (i + 1, camera(panel["stage"][1])))
            else:
                check(not models and not lights, "panel %d's stage holds a model or light never put there" % (i + 1))
                check(camera(panel["stage"][1]) == camera(panels[1]["stage"][1]),
                      "panel %d's panel camera moved, though no one moved it" % (i + 1))
        if timed:
            durations = [int(l.split("\t")[1]) for l in saved["timing"] if l.startswith("panel=")]
            check(durations == list(timed["durations"]), "the saved durations are %r, not %r"
                  % (durations, timed["durations"]))
            # Clips as "clip=TRACK\tLABEL\tIN\tOUT\tCLIPIN\tVOLUME\tFILE", times in microseconds.
            fps = int(next(l[4:] for l in saved["timing"] if l.startswith("fps=")))
            clips = [l[len("clip="):].split("\t") for l in saved["timing"] if l.startswith("clip=")]
            for clip in timed.get("clips", []):
                start, end = round(clip["in_frames"] / fps * 1e6), round(clip["out_frames"] / fps * 1e6)
                check(any(c[0] == str(clip["track"]) and os.path.basename(c[6]) == clip["file"] and
                          abs(int(c[2]) - start) <= 1000 and abs(int(c[3]) - end) <= 1000 for c in clips),
                      "the saved clips %r lack %r" % (clips, clip))

    def reopen(self):
        self.p = Program(self.d, self.program, [], os.path.join(self.scratch, "probe-again"),
                         os.path.join(self.artefacts, "second-run.log"))
        self.d.wait_window("Quillmere", timeout=90)
        self.p.dismiss_notices(wait=2)
        self.p.menu("File", "Open Recent")
        entry = self.wait(lambda: next((w for w in self.p.widgets() if w["cls"] == "QAction" and "Story" in w["text"]),
                                       None), "File > Open Recent does not offer the project")
        self.p.click(entry)
        self.d.wait_window("Story.qmz", timeout=90)
        self.p.dismiss_notices(wait=2)
        time.sleep(1.5)
        _, to_screen = self.canvas_map()
        img = self.shot("reopened")
        return img, to_screen

    def run(self):
        try:
            self.steps_run()
        except Failure:
            self.d.screenshot(os.path.join(self.artefacts, "failed.png"))
            raise

    def steps_run(self):
        self.step("welcome and new project", self.start)
        self.step("eight panels", self.make_panels)
        self.step("drawings, captions, pictures and stages", self.panels)
        timed = self.step("timeline and export", self.timeline_and_export)
        rss = self.step("save and quit", self.save_and_quit)
        saved = self.read_back()
        self.check_saved(saved, timed)
        img, to_screen = self.step("start again and open recent", self.reopen)
        names = [p["name"] for p in saved["panels"]]
        title = self.title()
        check(title.split(" |")[0] in names and "Story.qmz*" not in title,
              "the reopened project shows %r: no saved panel, or changed by opening it" % title)
        # The panel it opens at as saved: its picture, strokes and caption on screen.
        drop = to_screen(self.DROP_AT)
        check(is_red(img.getpixel(drop)), "the reopened panel shows no picture at %s" % (drop,))
        for a, b in self.STROKES:
            mid = to_screen(((a[0] + b[0]) // 2, (a[1] + b[1]) // 2))
            check(near(img, mid[0], mid[1], 3, is_ink), "the reopened panel shows no stroke at %s" % (mid,))
        check(near(img, *to_screen(self.CAPTION_AT), 12, is_ink), "the reopened panel shows no caption")
        self.p.menu("File", "Exit")
        check(self.p.wait_exit(60, os.path.join(self.artefacts, "second-exit-stuck.png")) == 0,
              "the second run did not end with status 0")
        again = self.read_back()
        check(again == saved, "opening and closing the project changed what its files hold")
        summary = {"resident_memory_kib": rss, "export_seconds": timed.get("export_seconds") if timed else None,
                   "steps_seconds": self.steps, "panels": names,
                   "durations": timed.get("durations") if timed else None}
        with open(os.path.join(self.artefacts, "summary.json"), "w") as f:
            json.dump(summary, f, indent=2)
        print("resident memory before quitting: %d KiB" % rss)


def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-animatic-e2e.",
                          lambda desktop, scratch: Run(desktop, program, tool, artefacts, scratch).run())


if __name__ == "__main__":
    sys.exit(main())
