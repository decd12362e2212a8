#!/usr/bin/python3
"""Times the program as a person meets it, on the end-to-end test's private
Xvfb (1600 x 900): start-up beside Pencil2D (Debian's pencil2d, started the
same way, interleaved with ours), and a press on the canvas of a
1920 x 1080 panel to the swap of the frame that shows its ink.

Start-ups, like for like (the first start's notices answer themselves):
- empty: ours to its main window shown and its palettes built (the later of
  the window seen and the probe's "palettes"), Pencil2D to its main window,
  which it builds whole before showing;
- with a project of STARTUP_PANELS panels of 1920 x 1080 (two bars each):
  ours to the window titled with the project, Pencil2D to the window titled
  with a .pclx of as many keyframes of the same size and bars, which this
  script writes itself;
- the same start of ours to the first frame that draws the project's canvas
  (the probe's "panel-canvas"); Pencil2D has no probe, so its row holds its
  titled window, which it sets once the file is loaded.

Both use the development probe (QUILL_PROBE_FILE), which writes monotonic
times on the clock this script reads:
- "<probe>.startup": main, settings, application, driver, palettes,
  workspace, first-show, brushes, project-read, scripts, from main() on
  (each start gets its table, with the window seen and, with a project, its
  first canvas frame);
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
RUNS, PRESSES or SWITCHES 0 leaves out the start-ups, the presses or the
panel switches (for a short run of one part alone). Prints Markdown tables; bench/README.md
keeps the figures.
"""
import ctypes
import os
import struct
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import Desktop, Failure, Program  # noqa: E402

STARTUP_STAGES = ("main", "settings", "application", "driver", "palettes", "workspace", "first-show", "scripts",
                  "brushes", "project-read")
STARTUP_PANELS = 10
PANEL_SIZE = (1920, 1080)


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


def png_rgba(width, height, rows):
    """A PNG of 8-bit RGBA rows (each row's bytes, no filter byte)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def bars_png(width, height, i):
    """Two bars of their own colours and places for keyframe i, on
    transparency, as the drawn project's panels have."""
    colours = [bytes(((40 * i + 60 * k) % 256, (90 + 50 * k) % 256, (200 - 30 * i) % 256, 255)) for k in (0, 1)]
    rows = []
    for y in range(height):
        band = (y * 8) // height
        if band in (2, 5):
            k = 0 if band == 2 else 1
            x0 = (width * ((i + k) % 4)) // 8
            x1 = x0 + width // 2
            rows.append(bytes(4 * x0) + colours[k] * (x1 - x0) + bytes(4 * (width - x1)))
        else:
            rows.append(bytes(4 * width))
    return png_rgba(width, height, rows)


def write_pclx(path, frames, width, height):
    """A Pencil2D project: a ZIP of main.xml and data/ holding one PNG per
    keyframe of its bitmap layer, the camera layer giving the canvas size."""
    images = "".join('   <image frame="%d" src="002.%03d.png" topLeftX="%d" topLeftY="%d"/>\n'
                     % (f + 1, f + 1, -width // 2, -height // 2) for f in range(frames))
    xml = ('<!DOCTYPE PencilDocument>\n<document>\n <projectdata>\n  <version>0.6.6</version>\n'
           '  <background value="white"/>\n  <fps value="12"/>\n  <currentFrame value="1"/>\n'
           '  <currentLayer value="1"/>\n </projectdata>\n <object>\n'
           '  <layer id="1" name="Camera Layer" visibility="1" type="5" width="%d" height="%d">\n'
           '   <camera frame="1" dx="0" dy="0" r="0" s="1"/>\n  </layer>\n'
           '  <layer id="2" name="Bitmap Layer" visibility="1" type="1">\n%s  </layer>\n'
           ' </object>\n</document>\n') % (width, height, images)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("main.xml", xml)
        for f in range(frames):
            z.writestr("data/002.%03d.png" % (f + 1), bars_png(width, height, f), compress_type=zipfile.ZIP_STORED)


def time_to_window(desktop, argv, title, probe=None, extra_env=None, until=None):
    """Seconds from starting the process to its first visible window named
    `title`, the probe's start-up stages in seconds from the same start and,
    when `until` names a probe file's suffix and stages, the first of those
    written (else None)."""
    env = dict(desktop.env)
    env.update(extra_env or {})
    if probe:
        env["QUILL_PROBE_FILE"] = probe
        for suffix in (".startup", ".frames", ".widgets", ".layout"):
            if os.path.exists(probe + suffix):
                os.remove(probe + suffix)
    # Pencil2D keeps an open project's pieces in the temporary folder and,
    # finding them after a run that was ended, asks to restore them.
    tmp = os.path.join(desktop.scratch, "tmp")
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    env["TMPDIR"] = tmp
    mark = None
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
        if until:
            suffix, names = until
            while time.monotonic() - t0 < 60 and mark is None:
                mark = next((t - t0 for n, t in read_stages(probe + suffix) if n in names), None)
                time.sleep(0.005)
            if mark is None:
                raise Failure("no %s in %s" % ("/".join(names), probe + suffix))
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
    return seen, stages, mark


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
        starts = start_ups(desktop, program, tool, scratch, runs) if runs else None
        lat, view = stroke_latency(desktop, program, tool, scratch, presses) if presses else ([], None)
        switch = panel_switch(desktop, program, tool, scratch, switches) if switches else None
    finally:
        desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    load = open("/proc/loadavg").read().split()[:3]
    print("Load average at the end: %s; Xvfb %dx%d; canvas view %s; panel %d x %d." % (
        " ".join(load), desktop.screen[0], desktop.screen[1], "%d x %d" % (view["w"], view["h"]) if view else "-",
        PANEL_SIZE[0], PANEL_SIZE[1]))
    print()
    if starts:
        start_up_tables(starts, switch)
    elif switch:
        print("| measure | Quillmere | | |")
        print("|---|---|---|---|")
        switch_rows(switch)
        print()
    if not presses:
        return 0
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


def start_ups(desktop, program, tool, scratch, runs):
    """Each run starts, in turn: ours empty, Pencil2D empty, ours with the
    project, Pencil2D with its .pclx. Seconds from each process start."""
    if not shutil.which("pencil2d"):
        raise Failure("pencil2d is not installed (apt-get install pencil2d): it is the start-up peer")
    folder = os.path.join(scratch, "startup-project")
    subprocess.run([tool, "make-drawn-project", folder, "Startup", str(STARTUP_PANELS)] + [str(n) for n in PANEL_SIZE],
                   check=True, stdout=subprocess.DEVNULL)
    project = os.path.join(folder, "Startup.qmz")
    pclx = os.path.join(scratch, "Startup.pclx")
    write_pclx(pclx, STARTUP_PANELS, *PANEL_SIZE)
    # No person's reading time in the figures.
    auto = {"QUILLMERE_AUTO_NOTICES": "1"}
    out = {k: [] for k in ("empty", "empty_peer", "titled", "canvas", "project_peer", "empty_stages", "project_stages")}
    for _ in range(runs):
        seen, st, palettes = time_to_window(desktop, [program], "^Welcome - Quillmere$", os.path.join(scratch, "empty"),
                                            auto, (".startup", ("palettes",)))
        out["empty"].append(max(seen, palettes))
        st["window seen"] = seen
        out["empty_stages"].append(st)
        out["empty_peer"].append(time_to_window(desktop, ["pencil2d"], "Pencil2D")[0])
        seen, st, canvas = time_to_window(desktop, [program, project], r"Startup\.qmz",
                                          os.path.join(scratch, "project"), auto, (".frames", ("panel-canvas",)))
        out["titled"].append(seen)
        out["canvas"].append(canvas)
        st["window titled"] = seen
        st["first canvas frame"] = canvas
        out["project_stages"].append(st)
        out["project_peer"].append(time_to_window(desktop, ["pencil2d", pclx], r"Startup\.pclx")[0])
    return out


def start_up_tables(starts, switch):
    print("| measure | Quillmere | Pencil2D | ratio |")
    print("|---|---|---|---|")

    def cells(values):
        return "%.0f ms (%.0f-%.0f)" % (statistics.median(values) * 1000, min(values) * 1000, max(values) * 1000)

    n = len(starts["empty"])
    for label, ours, peer in (
            ("empty start to the main window with its palettes built, beside Pencil2D's main window",
             starts["empty"], starts["empty_peer"]),
            ("start with %d panels of %d x %d to the window titled with it, beside Pencil2D's with a .pclx of as many "
             "keyframes" % ((STARTUP_PANELS,) + PANEL_SIZE), starts["titled"], starts["project_peer"]),
            ("the same start to its first canvas frame drawn, beside Pencil2D's titled window",
             starts["canvas"], starts["project_peer"])):
        print("| %s, median of %d (min-max) | %s | %s | %.2f |" % (
            label, n, cells(ours), cells(peer), statistics.median(ours) / statistics.median(peer)))
    if switch:
        switch_rows(switch)
    print()
    # In the order they came, the window's and the canvas's times among them.
    for label, runs_stages in (("empty start", starts["empty_stages"]), ("start with the project",
                                                                          starts["project_stages"])):
        print("| %s: stage, from process start | median | 95th percentile |" % label)
        print("|---|---|---|")
        rows = []
        for name in STARTUP_STAGES + ("window seen", "window titled", "first canvas frame"):
            v = [s[name] * 1000 for s in runs_stages if name in s]
            if v:
                m, p, _, _ = spread(v)
                rows.append((m, p, name))
        for m, p, name in sorted(rows):
            print("| %s | %.0f ms | %.0f ms |" % (name, m, p))
        print()


if __name__ == "__main__":
    sys.exit(main())
