#!/usr/bin/python3
"""Times the program as a person meets it, on the end-to-end test's private
Xvfb: start-up to the first visible window beside Pencil2D's (Debian's
pencil2d, started the same way), and stroke latency: from the xdotool press
to the end of the first canvas frame after it, as the program's frame log
(QUILL_PROBE_FILE) records it on the same monotonic clock.

usage: timing.py PROGRAM TOOL [RUNS]
Prints a Markdown table; bench/README.md keeps the figures.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import Desktop, Failure, Program  # noqa: E402


def time_to_window(desktop, argv, title):
    env = dict(desktop.env)
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # xdotool's own --sync polls twice a second: too coarse for this.
        while time.monotonic() - t0 < 60:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=env, capture_output=True)
            if r.returncode == 0 and r.stdout.strip():
                return time.monotonic() - t0
            time.sleep(0.01)
        raise Failure("no %r window" % title)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        time.sleep(0.5)


def wait_quiet(program, quiet=0.4, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        frames = program.frames()
        last = frames[-1] if frames else 0
        if time.monotonic() - last >= quiet:
            return
        time.sleep(0.1)


def stroke_latency(desktop, program_path, tool, scratch, samples):
    folder = os.path.join(scratch, "timing-project")
    subprocess.run([tool, "make-project", folder, "Timing", "1", "1280", "720"], check=True,
                   stdout=subprocess.DEVNULL)
    # Unattended: the first start's notices answer themselves.
    desktop.env["QUILLMERE_AUTO_NOTICES"] = "1"
    p = Program(desktop, program_path, [os.path.join(folder, "Timing.qmz")], os.path.join(scratch, "probe"))
    desktop.wait_window("Timing")
    view = p.find(name="m_canvasGLContainerWidget", timeout=30)
    # The start-up notice about missing previews (the made project has none).
    time.sleep(2)
    desktop.xdo("key", "Return", check_rc=False)
    time.sleep(1)
    out = []
    for i in range(samples):
        x = view["x"] + view["w"] // 4 + (i % 10) * 40
        y = view["y"] + view["h"] // 3 + (i // 10) * 40
        desktop.xdo("mousemove", "--sync", x, y)
        wait_quiet(p)
        t = time.monotonic()
        desktop.xdo("mousedown", 1)
        end = time.monotonic() + 5
        after = []
        while time.monotonic() < end and not after:
            after = [f for f in p.frames() if f > t]
            time.sleep(0.002)
        desktop.xdo("mouseup", 1)
        if after:
            out.append((after[0] - t) * 1000.0)
    p.proc.terminate()
    p.proc.wait(30)
    return out


def main():
    program, tool = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    scratch = tempfile.mkdtemp(prefix="quill-timing.")
    desktop = Desktop(scratch)
    try:
        ours, theirs = [], []
        for _ in range(runs):
            ours.append(time_to_window(desktop, [program], "Quillmere"))
            theirs.append(time_to_window(desktop, ["pencil2d"], "Pencil2D"))
        lat = stroke_latency(desktop, program, tool, scratch, 30)
    finally:
        desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    med = statistics.median
    print("| measure | Quillmere | Pencil2D |")
    print("|---|---|---|")
    print("| start-up to first visible window, median of %d (min-max) | %.0f ms (%.0f-%.0f) | %.0f ms (%.0f-%.0f) |" % (
        runs, med(ours) * 1000, min(ours) * 1000, max(ours) * 1000, med(theirs) * 1000, min(theirs) * 1000,
        max(theirs) * 1000))
    if lat:
        print("| stroke latency, press to first frame, median of %d (min-max) | %.1f ms (%.1f-%.1f) | - |" % (
            len(lat), med(lat), min(lat), max(lat)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
