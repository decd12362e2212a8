#!/usr/bin/python3
"""The timeline palette in the running program, driven through the X server:
a 12-panel project with two tracks of audio opens in the canvas layout, the
palette switches to its timeline, and

  - the cell edges found in screenshots lie at f * z + X + S at zooms 50 %,
    200 % and 800 %, and the play head's tab at the current frame;
  - a drag on the ruler moves the play head with the pointer, and into a
    private PulseAudio null sink the scrub plays short bursts of the clips;
  - a scrub during playback lets playback go on after the release;
  - Ctrl+Space plays: with the whole cut in view, the play head's tab moves
    from the start never ahead of the clock at 24 fps and over the run a
    good part of the way the clock gives, while the canvas view draws the
    panels it passes; File > Exit then ends the program with status 0.
    (What a playback frame costs is bench/PlaybackFrame's figure.)

usage: timeline_e2e.py PROGRAM TOOL ARTEFACTS_DIR
"""
import array
import ctypes
import math
import os
import subprocess
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from late import quick_start_answered  # noqa: E402
from storyboard_e2e import HANG, Failure, Program, check, limit, run_on_desktop, until  # noqa: E402

DURATIONS = [12, 24, 6, 30, 18, 12, 48, 10, 20, 8, 36, 24]
EDGE = (150, 150, 150)
S, H, X, Y = 100, 25, 10, 10


class Pulse:
    """A private PulseAudio server with the null sink "quilltimeline"."""

    def __init__(self, scratch, env):
        self.dir = os.path.join(scratch, "pulse")
        os.makedirs(os.path.join(self.dir, "run"), mode=0o700)
        self.env = dict(env)
        self.env.update({"XDG_RUNTIME_DIR": os.path.join(self.dir, "run"), "HOME": self.dir,
                         "PULSE_SERVER": "unix:" + os.path.join(self.dir, "run", "pulse", "native")})
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
             "-L", "module-native-protocol-unix", "-L", "module-null-sink sink_name=quilltimeline rate=44100",
             "-L", "module-always-sink"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.ready = False
        end = time.monotonic() + 15
        while time.monotonic() < end and not self.ready:
            r = subprocess.run(["pactl", "list", "short", "sinks"], env=self.env, capture_output=True, text=True)
            self.ready = "quilltimeline" in r.stdout
            time.sleep(0.2)
        if self.ready:
            subprocess.run(["pactl", "set-default-sink", "quilltimeline"], env=self.env, capture_output=True)

    def record(self, path):
        return subprocess.Popen(["parec", "-d", "quilltimeline.monitor", "--format=s16le", "--rate=44100",
                                 "--channels=2", "--raw", path], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def tone(path, seconds=10):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        data = array.array("h")
        for i in range(44100 * seconds):
            v = int(12000 * math.sin(2 * math.pi * 440 * i / 44100))
            data.extend((v, v))
        w.writeframes(data.tobytes())


def loud_blocks(raw, block=441):
    """Per 10 ms block of the recording: whether it holds sound."""
    samples = array.array("h")
    with open(raw, "rb") as f:
        samples.frombytes(f.read()[: (os.path.getsize(raw) // 2) * 2])
    out = []
    for i in range(0, len(samples) - block * 2, block * 2):
        out.append(max(abs(s) for s in samples[i:i + block * 2]) > 1000)
    return out


def ends():
    e, total = [], 0
    for d in DURATIONS:
        total += d
        e.append(total)
    return e


class RulerRow:
    """One row of the screen read through Xlib in this process."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        check(self.dpy, "Xlib cannot open the display %s" % display)
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def read(self, x, y, width):
        """The (r, g, b) of `width` pixels from (x, y) rightwards."""
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x11.XGetImage(self.dpy, self.root, x, y, width, 1, all_planes, z_pixmap)
        check(image, "Xlib could not read the screen")
        try:
            pixels = [self.x11.XGetPixel(image, i, 0) for i in range(width)]
        finally:
            self.x11.XDestroyImage(image)
        return [((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in pixels]

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def red_tab(rgb):
    return rgb[0] > 120 and rgb[1] < 80


def show_timeline(p):
    """The palette's TIME mode, until its area shows. The button is one of
    an exclusive pair, so a click again while a starved program has not
    taken the first changes nothing."""
    def area():
        return next((w for w in p.widgets() if w["name"] == "panelTimelineArea" and w["w"] > 0), None)
    end = time.monotonic() + limit(HANG)
    while True:
        p.click(p.find_settled("timelineToolButton"))
        try:
            return until(area, "the timeline palette's TIME mode shows no timeline", timeout=20)
        except Failure:
            check(time.monotonic() < end, "the timeline palette's TIME mode shows no timeline (waited %d s)"
                  % limit(HANG))


def run(desktop, program, tool, artefacts, scratch):
    shots = [0]

    def shot(name):
        shots[0] += 1
        time.sleep(0.5)
        return desktop.screenshot(os.path.join(artefacts, "%02d-%s.png" % (shots[0], name)))

    audio = os.path.join(scratch, "tone.wav")
    tone(audio)
    folder = os.path.join(scratch, "projects", "Timing")
    r = subprocess.run([tool, "make-timeline-project", folder, "Timing", audio] + [str(d) for d in DURATIONS],
                       capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)

    pulse = Pulse(scratch, desktop.env)
    check(pulse.ready, "PulseAudio with a null sink did not start")
    try:
        desktop.env = pulse.env | {"DISPLAY": desktop.display}
        p = Program(desktop, program, [os.path.join(folder, "Timing.qmz")], os.path.join(scratch, "probe"),
                    os.path.join(artefacts, "program.log"))
        desktop.wait_window("Quillmere", timeout=90)
        p.dismiss_notices()
        desktop.wait_window("Timing.qmz", timeout=90)
        p.dismiss_notices()
        p.find(name="m_canvasGLContainerWidget", timeout=HANG)
        # The hints open over the palette's mode buttons.
        quick_start_answered(p, desktop)
        area = show_timeline(p)
        shot("timeline")
        e = ends()

        def edges(img, zoom):
            y = area["y"] + H + Y + 10 + 27
            found = [x - area["x"] for x in range(area["x"] + S + 2, area["x"] + area["w"] - 15)
                     if img.getpixel((x, y))[:3] == EDGE]
            want = []
            for i in range(1, len(e)):
                x = int(e[i - 1] * zoom + X + S)
                if S + 2 <= x < area["w"] - 15:
                    want.append(x)
            return found, want

        zoom_box = p.find(name="zoomSpinBox", timeout=HANG)

        def zoom_to(percent, typed=True):
            """The zoom typed into its box, then until the cell edges show
            at it: a starved program draws it late."""
            if typed:
                p.type_into(zoom_box, str(percent))
                desktop.xdo("key", "Return")
            shots[0] += 1
            seen = []

            def at_zoom(img):
                # The palettes are made after the window's first frame, so
                # the area may still be settling: its place is read again.
                area.update(p.find(name="panelTimelineArea", timeout=HANG))
                found, want = edges(img, percent / 100.0)
                # The cut's start shows an edge too once the play head has
                # left it, as it has during playback.
                seen[:] = [x for x in found if x != X + S], want
                return seen[1] and seen[0] == seen[1]
            desktop.look(os.path.join(artefacts, "%02d-zoom-%d.png" % (shots[0], percent)), at_zoom)
            found, want = seen
            check(want and found == want, "at %d %% the cell edges are at %s, expected %s" % (percent, found, want))

        for percent in (200, 50, 800):
            zoom_to(percent, typed=percent != 200)
        # The play head's tab at frame 0.
        img = desktop.look(os.path.join(artefacts, "play-head.png"),
                           lambda img: red_tab(img.getpixel((area["x"] + X + S, area["y"] + 5))))
        tab = img.getpixel((area["x"] + X + S, area["y"] + 5))
        check(red_tab(tab), "no play head tab at the current frame: %s" % (tab,))

        # Back to 200 %: drag on the ruler from frame 20 to frame 150 with
        # the sink recorded.
        zoom_to(200)
        raw = os.path.join(scratch, "scrub.raw")
        recorder = pulse.record(raw)
        time.sleep(1.0)
        ruler_y = area["y"] + 12
        frames = [20 + i * 10 for i in range(14)]
        points = [(area["x"] + int(f * 2 + X + S) + 1, ruler_y) for f in frames]
        frames_before = len(p.frames())
        x, yy = points[0]
        desktop.xdo("mousemove", "--sync", x, yy)
        desktop.xdo("mousedown", 1)
        # Each burst sounds about 0.4 s: each step waits for the play head
        # to reach its frame and a burst's length more, so the bursts part
        # however late the program takes the moves.
        for x, yy in points[1:]:
            desktop.xdo("mousemove", x, yy)
            img = desktop.look(os.path.join(artefacts, "scrubbing.png"),
                               lambda img: red_tab(img.getpixel((x - 1, area["y"] + 5))))
            time.sleep(0.5)
        desktop.xdo("mouseup", 1)
        time.sleep(1.0)
        recorder.terminate()
        recorder.wait()
        head = area["x"] + int(frames[-1] * 2 + X + S)
        tab = img.getpixel((head, area["y"] + 5))
        check(red_tab(tab), "the play head does not follow the pointer to frame %d: %s" % (frames[-1], tab))
        check(len(p.frames()) > frames_before, "the canvas did not draw while the play head moved")
        blocks = loud_blocks(raw)
        loud = sum(blocks)
        bursts = sum(1 for i in range(1, len(blocks)) if blocks[i] and not blocks[i - 1])
        print("scrub recording: %d loud 10 ms blocks in %d bursts" % (loud, bursts))
        check(bursts >= 5, "the scrub played %d bursts into the sink, expected one per dragged frame" % bursts)

        # Playback from the keyboard; a scrub during it lets it go on.
        desktop.xdo("search", "--onlyvisible", "--name", "Timing.qmz", "windowfocus", "--sync")
        desktop.xdo("key", "ctrl+space")
        time.sleep(1.0)
        start = (area["x"] + int(5 * 2 + X + S) + 1, ruler_y)
        desktop.xdo("mousemove", "--sync", *start)
        desktop.xdo("mousedown", 1)
        desktop.xdo("mousemove", start[0] + 20, start[1])
        time.sleep(0.3)
        desktop.xdo("mouseup", 1)

        def moved_on(img):
            return [x for x in range(start[0] + 30, area["x"] + area["w"] - 20)
                    if red_tab(img.getpixel((x, area["y"] + 5)))]
        shots[0] += 1
        img = desktop.look(os.path.join(artefacts, "%02d-playing-after-scrub.png" % shots[0]), moved_on)
        check(moved_on(img), "playback did not go on after the scrub")

        # The play head against the clock. At 50 % the whole cut fits the
        # view, which then never scrolls: the tab's x is the frame. A scrub
        # back to the start lets playback go on from there, as above; it
        # stops at the cut's end. Each screenshot is taken somewhere inside
        # its call, so the frames the clock allows between two lie within
        # the calls' outer and inner spans.
        zoom_to(50)
        first = (area["x"] + X + S + 1, ruler_y)
        desktop.xdo("mousemove", "--sync", *first)
        # The ruler's row straight from the X server: a whole screenshot
        # takes seconds on a starved machine, too few for the cut's ten.
        ruler = RulerRow(desktop.display)
        x0 = area["x"] + S - 10
        zero = area["x"] + X + S

        def head():
            reds = [x0 + i for i, rgb in enumerate(ruler.read(x0, area["y"] + 5, area["x"] + area["w"] - 15 - x0))
                    if red_tab(rgb)]
            return (reds[0] + reds[-1]) / 2.0 if reds else None

        mapped = os.path.getmtime(p.probe + ".widgets")
        pressed = time.monotonic()
        desktop.xdo("mousedown", 1)
        time.sleep(0.3)
        desktop.xdo("mouseup", 1)

        # The clock starts once the program has taken the release (the
        # probe writes its map again after one) and the play head shows
        # near the start: a starved program takes the scrub late, and the
        # head is wherever the playback before had brought it until then.
        def back_at_start():
            at = head()
            return os.path.getmtime(p.probe + ".widgets") > mapped and at is not None and at <= zero + 24 and at
        at = until(back_at_start, "the play head did not come back to the start after a scrub there")
        started = time.monotonic()
        # Until a little before the cut's end, before a loop to the start.
        playing = (e[-1] - (at - zero) / 0.5) / 24.0 - 0.5
        samples = []
        while not samples or samples[-1][1] - started < playing:
            before = time.monotonic()
            drawn = len(p.frames())
            row = ruler.read(x0, area["y"] + 5, area["x"] + area["w"] - 15 - x0)
            after = time.monotonic()
            reds = [x0 + i for i, rgb in enumerate(row) if red_tab(rgb)]
            if not reds:
                desktop.screenshot(os.path.join(artefacts, "playing-%d.png" % len(samples)))
            check(reds, "no play head tab in the ruler during playback (playing-%d.png)" % len(samples))
            samples.append((before, after, (reds[0] + reds[-1]) / 2.0, drawn))
            time.sleep(0.5)
        ruler.close()
        if samples[-1][1] - started > playing:
            samples.pop()
        check(len(samples) >= 3, "only %d looks at the ruler in %.1f s of playback" % (len(samples), playing))
        # The canvas view draws when the shown panel changes, not every tick.
        check(samples[-1][3] > samples[0][3], "the canvas drew no frame in %.1f s of playback"
              % (samples[-1][1] - samples[0][0]))
        # Never ahead of the clock since the scrub to the start was sent,
        # and never back. (Between two looks the head may move further than
        # the clock between them: a starved program shows the first late.)
        # A pixel at 50 % is two frames, the margin three.
        for (b0, a0, x0, n0), (b1, a1, x1, n1) in zip(samples, samples[1:]):
            frame = (x1 - zero) / 0.5
            high = 24 * (a1 - pressed) + 3
            moved = (x1 - x0) / 0.5
            print("play head at frame %.0f, moved %.0f; the clock since the scrub allows frame %.0f"
                  % (frame, moved, high))
            check(frame <= high, "the play head is at frame %.0f where the clock at 24 fps since the scrub to the "
                  "start allows %.0f" % (frame, high))
            check(moved >= -3, "the play head moved back %.0f frames during playback" % -moved)
        # The sound's clock drives the play head: on a starved machine the
        # sound falls behind and the picture with it, so over the whole run
        # it only has to keep a good part of the wall clock's pace.
        moved = (samples[-1][2] - samples[0][2]) / 0.5
        low = 24 * (samples[-1][0] - samples[0][1]) / 3
        print("play head moved %.0f frames in all, at least %.0f expected" % (moved, low))
        check(moved >= low, "the play head moved %.0f frames where the clock at 24 fps gave %.0f" % (moved, low * 3))
        shot("played")
        p.quit()
    finally:
        pulse.close()


def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-timeline.", lambda desktop, scratch: run(desktop, program, tool, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
