#!/usr/bin/python3
"""Times the program as a person meets it, on the end-to-end test's private
Xvfb (1600 x 900): start-up to the first visible window beside Pencil2D's
(Debian's pencil2d, started the same way) and to the main window with
the first start's notices answering themselves, and a press on the canvas of a
1920 x 1080 panel to the swap of the frame that shows its ink.

Both use the development probe (QUILL_PROBE_FILE), which writes monotonic
times on the clock this script reads:
- "<probe>.startup": main, settings, application, driver, palettes,
  workspace, first-show, from main() to the first window exposed (the
  welcome notice's starts and the main window's each get their table);
- "<probe>.frames": for a press, "press" as the X event reaches Qt, "dab"
  as the stroke's first dab is written, "tiles" as tiles holding the
  stroke are composited over their layer and uploaded, "frame" as the frame
  that drew them is swapped.
Presses are sent with XTest from this process (no xdotool start-up in the
figure); the send time is the start of each sample. "tiles" is written
only for tiles whose stroke overlay holds paint and meets a layer of the
canvas, so the frame after it is the first that shows the dab (a press
whose frames leave the stroke out never gets one). A grab of the screen
cannot tell here: at this zoom the brush outline covers the default
brush's first dab.

Playback > Next Panel (Ctrl+Right, sent with XTest) is timed to the
first frame that shows the next panel ("panel-preview" or "panel-canvas" in
"<probe>.frames"), over panels not loaded yet and back over loaded ones.

usage: timing.py PROGRAM TOOL [RUNS] [PRESSES] [SWITCHES]
RUNS or SWITCHES 0 leaves out the start-ups or the panel switches (for a
short run of the presses alone). Prints Markdown tables; bench/README.md
keeps the figures.
"""
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import Desktop, Failure, Program  # noqa: E402

STARTUP_STAGES = ("main", "settings", "application", "driver", "palettes", "workspace", "first-show")


class XTest:
    """Button presses straight from this process, flushed at once."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise Failure("cannot open display %s" % display)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)

    def keys(self, *names):
        """Presses the named keys in order, then lets them go in reverse."""
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        codes = [self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(n.encode())) for n in names]
        for c in codes:
            self.xtst.XTestFakeKeyEvent(self.dpy, c, 1, 0)
        for c in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.dpy, c, 0, 0)
        self.x11.XFlush(self.dpy)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def read_stages(path):
    out = []
    try:
        with open(path) as f:
            for line in f:
                p = line.split()
                if len(p) == 2 and p[1].isdigit():
                    out.append((p[0], int(p[1]) / 1e9))
    except FileNotFoundError:
        pass
    return out


def time_to_window(desktop, argv, title, probe=None, extra_env=None):
    """Seconds from starting the process to its first visible window, and the
    probe's start-up stages in seconds from the same start."""
    env = dict(desktop.env)
    env.update(extra_env or {})
    if probe:
        env["QUILL_PROBE_FILE"] = probe
        for suffix in (".startup", ".frames", ".widgets", ".layout"):
            if os.path.exists(probe + suffix):
                os.remove(probe + suffix)
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # xdotool's own --sync polls twice a second: too coarse for this.
        while time.monotonic() - t0 < 60:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=env, capture_output=True)
            if r.returncode == 0 and r.stdout.strip():
                seen = time.monotonic() - t0
                break
            time.sleep(0.01)
        else:
            raise Failure("no %r window" % title)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        time.sleep(0.5)
    stages = {}
    if probe:
        for name, t in read_stages(probe + ".startup"):
            stages.setdefault(name, t - t0)
    return seen, stages


def wait_quiet(program, quiet=0.4, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        frames = program.frames()
        last = frames[-1] if frames else 0
        if time.monotonic() - last >= quiet:
            return
        time.sleep(0.1)


def press_stages(log, sent):
    """The press's stages after `sent` (seconds): the press as Qt saw it, the
    first dab, the tiles uploaded after it and the swap after those."""
    want = ("press", "dab", "tiles", "frame")
    found = {}
    after = sent
    for name in want:
        t = next((t for n, t in log if n == name and t >= after), None)
        if t is None:
            return None
        found[name] = t
        after = t
    return found


def stroke_latency(desktop, program_path, tool, scratch, samples):
    folder = os.path.join(scratch, "timing-project")
    subprocess.run([tool, "make-project", folder, "Timing", "1", "1920", "1080"], check=True,
                   stdout=subprocess.DEVNULL)
    # Unattended: the first start's notices answer themselves.
    desktop.env["QUILLMERE_AUTO_NOTICES"] = "1"
    probe = os.path.join(scratch, "probe")
    p = Program(desktop, program_path, [os.path.join(folder, "Timing.qmz")], probe)
    desktop.wait_window("Timing")
    view = p.find(name="m_canvasGLContainerWidget", timeout=30)
    # The start-up notice about missing previews (the made project has none).
    time.sleep(2)
    desktop.xdo("key", "Return", check_rc=False)
    time.sleep(1)
    xtest = XTest(desktop.display)
    out = []
    try:
        for i in range(samples):
            x = view["x"] + view["w"] // 4 + (i % 10) * 40
            y = view["y"] + view["h"] // 3 + (i // 10) * 40
            desktop.xdo("mousemove", "--sync", x, y)
            wait_quiet(p)
            sent = time.monotonic()
            xtest.button(True)
            end = time.monotonic() + 5
            stages = None
            while time.monotonic() < end and stages is None:
                time.sleep(0.002)
                stages = press_stages(read_stages(probe + ".frames"), sent)
            xtest.button(False)
            if stages:
                stages["sent"] = sent
                out.append(stages)
            time.sleep(0.1)
    finally:
        xtest.close()
    p.proc.terminate()
    p.proc.wait(30)
    return out, view


def first_after(log, names, after):
    return next((t for n, t in log if n in names and t >= after), None)


def panel_switch(desktop, program_path, tool, scratch, samples):
    """Playback > Next Panel (Ctrl+Right) through a storyboard of 1920 x 1080
    panels: seconds from the key sent to the first frame that shows the next
    panel, for panels not yet loaded (their preview first, then their canvas)
    and, going back over them, for loaded ones."""
    folder = os.path.join(scratch, "switch-project")
    subprocess.run([tool, "make-drawn-project", folder, "Switch", str(samples + 1), "1920", "1080"], check=True,
                   stdout=subprocess.DEVNULL)
    desktop.env["QUILLMERE_AUTO_NOTICES"] = "1"
    probe = os.path.join(scratch, "switch-probe")
    p = Program(desktop, program_path, [os.path.join(folder, "Switch.qmz")], probe)
    desktop.wait_window("Switch")
    p.find(name="m_canvasGLContainerWidget", timeout=30)
    time.sleep(2)
    desktop.xdo("key", "Return", check_rc=False)
    time.sleep(1)
    desktop.xdo("search", "--onlyvisible", "--name", "Switch.qmz", "windowfocus", "--sync", check_rc=False)
    xtest = XTest(desktop.display)
    unloaded_preview, unloaded_canvas, loaded = [], [], []
    try:
        # From the last panel back to the first over panels not loaded yet,
        # then forward again over loaded ones.
        xtest.keys("Control_L", "Shift_L", "Right")
        time.sleep(3)
        for direction, into in (("Left", "unloaded"), ("Right", "loaded")):
            for _ in range(samples):
                wait_quiet(p)
                sent = time.monotonic()
                xtest.keys("Control_L", direction)
                end = time.monotonic() + 10
                canvas = None
                while time.monotonic() < end and canvas is None:
                    time.sleep(0.002)
                    log = read_stages(probe + ".frames")
                    canvas = first_after(log, ("panel-canvas",), sent)
                if canvas is None:
                    continue
                preview = first_after(log, ("panel-preview", "panel-canvas"), sent)
                if into == "unloaded":
                    unloaded_preview.append(preview - sent)
                    unloaded_canvas.append(canvas - sent)
                else:
                    loaded.append(canvas - sent)
    finally:
        xtest.close()
    p.proc.terminate()
    p.proc.wait(30)
    return unloaded_preview, unloaded_canvas, loaded


def spread(values):
    values = sorted(values)
    p95 = values[min(len(values) - 1, int(round(0.95 * (len(values) - 1))))]
    return statistics.median(values), p95, values[0], values[-1]


def main():
    program, tool = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    presses = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    switches = int(sys.argv[5]) if len(sys.argv) > 5 else 8
    scratch = tempfile.mkdtemp(prefix="quill-timing.")
    desktop = Desktop(scratch)
    try:
        ours, theirs, stages, main_window, main_stages = [], [], [], [], []
        if runs and not shutil.which("pencil2d"):
            raise Failure("pencil2d is not installed (apt-get install pencil2d): it is the start-up peer")
        for _ in range(runs):
            seen, st = time_to_window(desktop, [program], "Quillmere", os.path.join(scratch, "start"))
            ours.append(seen)
            stages.append(st)
            theirs.append(time_to_window(desktop, ["pencil2d"], "Pencil2D")[0])
            # The main window itself, the first start's notices answering
            # themselves at once (no person's reading time in the figure).
            seen, st = time_to_window(desktop, [program], "^Welcome - Quillmere$", os.path.join(scratch, "main"),
                                      {"QUILLMERE_AUTO_NOTICES": "1"})
            main_window.append(seen)
            main_stages.append(st)
        lat, view = stroke_latency(desktop, program, tool, scratch, presses)
        switch = panel_switch(desktop, program, tool, scratch, switches) if switches else None
    finally:
        desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    load = open("/proc/loadavg").read().split()[:3]
    print("Load average at the end: %s; Xvfb %dx%d; canvas view %d x %d; panel 1920 x 1080." % (
        " ".join(load), desktop.screen[0], desktop.screen[1], view["w"], view["h"]))
    print()
    if runs:
        start_up_tables(ours, theirs, stages, main_window, main_stages, switch)
    elif switch:
        print("| measure | Quillmere | | |")
        print("|---|---|---|---|")
        switch_rows(switch)
        print()
    if not lat:
        print("No press reached the screen.")
        return 1
    print("| press, %d samples | median | 95th percentile | min-max |" % len(lat))
    print("|---|---|---|---|")
    rows = [
        ("sent to X event in Qt", "sent", "press"),
        ("X event to first dab", "press", "dab"),
        ("first dab to tiles composited and uploaded", "dab", "tiles"),
        ("tiles to frame swapped", "tiles", "frame"),
        ("X event in Qt to frame swapped", "press", "frame"),
        ("press sent to frame swapped", "sent", "frame"),
    ]
    for label, a, b in rows:
        m, p, lo, hi = spread([(s[b] - s[a]) * 1000 for s in lat])
        print("| %s | %.1f ms | %.1f ms | %.1f-%.1f ms |" % (label, m, p, lo, hi))
    return 0


def switch_rows(switch):
    for label, values in (("Next Panel to the next panel's preview, not loaded", switch[0]),
                          ("Next Panel to the next panel's canvas, not loaded", switch[1]),
                          ("Next Panel to the next panel's canvas, loaded", switch[2])):
        if values:
            m, p95, lo, hi = spread([v * 1000 for v in values])
            print("| %s, %d presses: median (95th percentile, min-max) | %.0f ms (%.0f, %.0f-%.0f) | | |" % (
                label, len(values), m, p95, lo, hi))


def start_up_tables(ours, theirs, stages, main_window, main_stages, switch):
    print("| measure | Quillmere | Pencil2D | ratio |")
    print("|---|---|---|---|")
    mt = statistics.median(theirs)

    def row(label, values, peer):
        m = statistics.median(values)
        cells = "%.0f ms (%.0f-%.0f)" % (m * 1000, min(values) * 1000, max(values) * 1000)
        if peer is None:
            return "| %s, median of %d (min-max) | %s | | |" % (label, len(values), cells)
        return "| %s, median of %d (min-max) | %s | %.0f ms (%.0f-%.0f) | %.2f |" % (
            label, len(values), cells, mt * 1000, min(theirs) * 1000, max(theirs) * 1000, m / mt)

    # Like for like: Pencil2D's first window is its main window.
    print(row("start-up: main window ready for work (notices answered at once) beside Pencil2D's main window",
              main_window, True))
    print(row("extra: start-up to the first visible window (the welcome notice)", ours, None))
    if switch:
        switch_rows(switch)
    print()
    # In the order they came; stages after the first window is seen are
    # marked (work put after it, or the palettes and the main window, which
    # wait for the welcome notice's answer and so come as the run ends).
    # The same for the main-window starts, whose first run resets the
    # settings and so builds its palettes before the window.
    for label, runs_stages, seen in (("start-up stage to the welcome notice", stages, ours),
                                     ("start-up stage to the main window", main_stages, main_window)):
        print("| %s, from process start | median | 95th percentile |" % label)
        print("|---|---|---|")
        rows = []
        for name in STARTUP_STAGES:
            v = [s[name] * 1000 for s in runs_stages if name in s]
            if v:
                m, p, _, _ = spread(v)
                rows.append((m, p, name))
        first = statistics.median(seen) * 1000
        for m, p, name in sorted(rows):
            after = m > first and name != "first-show"
            print("| %s%s | %.0f ms | %.0f ms |" % (name, " (after the window)" if after else "", m, p))
        print()


if __name__ == "__main__":
    sys.exit(main())
