#!/usr/bin/python3
"""Drives the built program as a person would: real X input through xdotool
on a private Xvfb at 1600 x 900, screenshots through ImageMagick, and the
saved panel read back through QuillCore (QuillE2ETool).

usage: storyboard_e2e.py PROGRAM TOOL ARTEFACTS_DIR

The program tells where its widgets are through QUILL_PROBE_FILE (a map of
visible widgets and menu entries, and the times of canvas frames); every
input still goes through the X server.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

SCREEN = (1600, 900)


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


class Desktop:
    """A private X server with fresh settings, home and runtime folders."""

    def __init__(self, scratch):
        self.scratch = scratch
        for d in ("runtime", "config", "data", "cache", "home"):
            os.makedirs(os.path.join(scratch, d), mode=0o700, exist_ok=True)
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display, "HOME": os.path.join(scratch, "home"),
            "XDG_RUNTIME_DIR": os.path.join(scratch, "runtime"), "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
            "XDG_DATA_HOME": os.path.join(scratch, "data"), "XDG_CACHE_HOME": os.path.join(scratch, "cache"),
            "LIBGL_ALWAYS_SOFTWARE": "1",
        })

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait()

    def xdo(self, *args, check_rc=True):
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True, text=True)
        if check_rc and r.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(map(str, args)), r.stderr.strip()))
        return r.stdout

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return Image.open(path).convert("RGB")

    def wait_window(self, name, timeout=60):
        """Seconds until a visible window whose title holds `name` is mapped."""
        t0 = time.monotonic()
        r = subprocess.run(["timeout", str(timeout), "xdotool", "search", "--sync", "--onlyvisible", "--name", name],
                           env=self.env, capture_output=True, text=True)
        check(r.returncode == 0, "no window named %r within %d s" % (name, timeout))
        return time.monotonic() - t0


class Program:
    def __init__(self, desktop, binary, args, probe):
        self.d = desktop
        self.probe = probe
        for suffix in (".widgets", ".frames"):
            if os.path.exists(probe + suffix):
                os.remove(probe + suffix)
        env = dict(desktop.env)
        env["QUILL_PROBE_FILE"] = probe
        self.log = open(probe + ".log", "a")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([binary] + args, env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def widgets(self):
        try:
            with open(self.probe + ".widgets", encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        out = []
        for line in lines:
            p = line.split("\t")
            if len(p) >= 6:
                out.append({"name": p[0], "cls": p[1], "x": int(p[2]), "y": int(p[3]), "w": int(p[4]),
                            "h": int(p[5]), "text": p[6] if len(p) > 6 else ""})
        return out

    def find(self, name=None, cls=None, text=None, prefix=None, timeout=15, enabled=True):
        end = time.monotonic() + timeout
        while True:
            for w in self.widgets():
                if name is not None and w["name"] != name:
                    continue
                if cls is not None and w["cls"] != cls:
                    continue
                if text is not None and w["text"] != text:
                    continue
                if prefix is not None and not w["text"].startswith(prefix):
                    continue
                if w["w"] <= 0 or w["h"] <= 0:
                    continue
                return w
            if time.monotonic() > end:
                raise Failure("no widget name=%r cls=%r text=%r prefix=%r on screen" % (name, cls, text, prefix))
            time.sleep(0.1)

    def click(self, w, dx=None, dy=None, button=1):
        x = w["x"] + (w["w"] // 2 if dx is None else dx)
        y = w["y"] + (w["h"] // 2 if dy is None else dy)
        self.d.xdo("mousemove", "--sync", x, y)
        time.sleep(0.05)
        self.d.xdo("click", button)
        time.sleep(0.2)

    def menu(self, *path):
        """Clicks through the menu bar: menu("File", "New Project...")."""
        item = self.find(text=path[0], cls="QAction")
        self.click(item)
        for entry in path[1:]:
            item = self.find(prefix=entry, cls="QAction")
            self.click(item)

    def type_into(self, w, text):
        self.click(w)
        self.d.xdo("key", "--clearmodifiers", "ctrl+a")
        self.d.xdo("type", "--delay", "20", text)

    def drag(self, points, step_delay=0.01):
        """Left-button drag through `points` (screen pixels); returns the
        monotonic time of the press."""
        x, y = points[0]
        self.d.xdo("mousemove", "--sync", x, y)
        t = time.monotonic()
        self.d.xdo("mousedown", 1)
        for x, y in points[1:]:
            self.d.xdo("mousemove", x, y)
            time.sleep(step_delay)
        self.d.xdo("mouseup", 1)
        time.sleep(0.3)
        return t

    def frames(self):
        try:
            with open(self.probe + ".frames") as f:
                return [int(l.split()[1]) / 1e9 for l in f if l.startswith("frame ")]
        except FileNotFoundError:
            return []

    def wait_exit(self, timeout=60):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the program did not quit within %d s" % timeout)


def line(a, b, n=24):
    return [(round(a[0] + (b[0] - a[0]) * i / n), round(a[1] + (b[1] - a[1]) * i / n)) for i in range(n + 1)]


def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="quill-e2e.")
    desktop = Desktop(scratch)
    try:
        run(desktop, program, tool, artefacts, scratch)
    except Failure as f:
        print("FAILED: %s" % f)
        return 1
    finally:
        desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("PASSED")
    return 0


def run(desktop, program, tool, artefacts, scratch):
    raise Failure("not written yet")


if __name__ == "__main__":
    sys.exit(main())
