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
import math
import os
import subprocess
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import Program, check, run_on_desktop  # noqa: E402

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
        p.find(name="m_canvasGLContainerWidget", timeout=30)
        p.click(p.find_settled("timelineToolButton"))
        area = p.find(name="panelTimelineArea", timeout=15)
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

        zoom_box = p.find(name="zoomSpinBox")
        for percent in (200, 50, 800):
            if percent != 200:
                p.type_into(zoom_box, str(percent))
                desktop.xdo("key", "Return")
            # A slow program may still be drawing the zoom: looked at again
            # for a while before it counts.
            for attempt in range(10):
                # The palettes are made after the window's first frame, so
                # the area may still be settling: its place is read again.
                area.update(p.find(name="panelTimelineArea", timeout=15))
                img = shot("zoom-%d" % percent)
                found, want = edges(img, percent / 100.0)
                if want and found == want:
                    break
            check(want and found == want, "at %d %% the cell edges are at %s, expected %s" % (percent, found, want))
        # The play head's tab at frame 0.
        img = shot("play-head")
        tab = img.getpixel((area["x"] + X + S, area["y"] + 5))
        check(tab[0] > 120 and tab[1] < 80, "no play head tab at the current frame: %s" % (tab,))

        # Back to 200 %: drag on the ruler from frame 20 to frame 150 with
        # the sink recorded.
        p.type_into(zoom_box, "200")
        desktop.xdo("key", "Return")
        time.sleep(0.5)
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
        # Each burst sounds about 0.4 s: the steps are longer, so they part.
        for x, yy in points[1:]:
            desktop.xdo("mousemove", x, yy)
            time.sleep(0.5)
        img = shot("scrubbing")
        desktop.xdo("mouseup", 1)
        time.sleep(1.0)
        recorder.terminate()
        recorder.wait()
        head = area["x"] + int(frames[-1] * 2 + X + S)
        tab = img.getpixel((head, area["y"] + 5))
        check(tab[0] > 120 and tab[1] < 80, "the play head does not follow the pointer to frame %d: %s" % (frames[-1], tab))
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
        time.sleep(2.0)
        img = shot("playing-after-scrub")
        moved = [x for x in range(start[0] + 30, area["x"] + area["w"] - 20)
                 if img.getpixel((x, area["y"] + 5))[0] > 120 and img.getpixel((x, area["y"] + 5))[1] < 80]
        check(moved, "playback did not go on after the scrub")

        # The play head against the clock. At 50 % the whole cut fits the
        # view, which then never scrolls: the tab's x is the frame. A scrub
        # back to the start lets playback go on from there, as above; it
        # stops at the cut's end. Each screenshot is taken somewhere inside
        # its call, so the frames the clock allows between two lie within
        # the calls' outer and inner spans.
        p.type_into(zoom_box, "50")
        desktop.xdo("key", "Return")
        time.sleep(0.5)
        first = (area["x"] + X + S + 1, ruler_y)
        desktop.xdo("mousemove", "--sync", *first)
        desktop.xdo("mousedown", 1)
        time.sleep(0.3)
        desktop.xdo("mouseup", 1)
        started = time.monotonic()
        playing = e[-1] / 24.0 - 0.5
        samples = []
        while not samples or samples[-1][1] - started < playing:
            before = time.monotonic()
            drawn = len(p.frames())
            img = desktop.screenshot(os.path.join(artefacts, "playing-%d.png" % len(samples)))
            after = time.monotonic()
            reds = [x for x in range(area["x"] + S - 10, area["x"] + area["w"] - 15)
                    if img.getpixel((x, area["y"] + 5))[0] > 120 and img.getpixel((x, area["y"] + 5))[1] < 80]
            check(reds, "no play head tab in the ruler during playback (playing-%d.png)" % len(samples))
            samples.append((before, after, (reds[0] + reds[-1]) / 2.0, drawn))
            time.sleep(0.5)
        if samples[-1][1] - started > playing:
            samples.pop()
        check(len(samples) >= 3, "only %d screenshots in %.1f s of playback" % (len(samples), playing))
        # The canvas view draws when the shown panel changes, not every tick.
        check(samples[-1][3] > samples[0][3], "the canvas drew no frame in %.1f s of playback"
              % (samples[-1][1] - samples[0][0]))
        for (b0, a0, x0, n0), (b1, a1, x1, n1) in zip(samples, samples[1:]):
            moved = (x1 - x0) / 0.5
            high = 24 * (a1 - b0) + 3
            print("play head moved %.0f frames, the clock allows at most %.0f" % (moved, high))
            check(-3 <= moved <= high, "the play head moved %.0f frames where the clock at 24 fps allows 0 to %.0f"
                  % (moved, high))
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
