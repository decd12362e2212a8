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

from PIL import Image, ImageChops

SCREEN = (1600, 900)

# How many times slower than a plain build the program runs here: a
# sanitized build says so through QUILL_E2E_SLOWDOWN. Every wait for the
# program ends as soon as what it waits for is there; its limit only catches
# a hang, and stretches with the build.
SLOWDOWN = max(1.0, float(os.environ.get("QUILL_E2E_SLOWDOWN") or 1))
# A step takes a second or two in a plain build on a quiet machine.
HANG = 120


def limit(seconds):
    """`seconds` of a plain build, in this build's time."""
    return seconds * SLOWDOWN


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def until(condition, what, timeout=HANG, every=0.2):
    """condition()'s first true value; fails with `what` if none came
    within the limit."""
    end = time.monotonic() + limit(timeout)
    while True:
        got = condition()
        if got:
            return got
        check(time.monotonic() < end, "%s (waited %.0f s)" % (what, limit(timeout)))
        time.sleep(every)


class Desktop:
    """A private X server with fresh settings, home and runtime folders."""

    def __init__(self, scratch, screen=SCREEN):
        self.scratch = scratch
        self.screen = screen
        for d in ("runtime", "config", "data", "cache", "home"):
            os.makedirs(os.path.join(scratch, d), mode=0o700, exist_ok=True)
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % screen, "-nolisten", "tcp", "-noreset"],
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
        self.programs = []
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display, "HOME": os.path.join(scratch, "home"),
            "XDG_RUNTIME_DIR": os.path.join(scratch, "runtime"), "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
            "XDG_DATA_HOME": os.path.join(scratch, "data"), "XDG_CACHE_HOME": os.path.join(scratch, "cache"),
            "LIBGL_ALWAYS_SOFTWARE": "1",
        })

    def show_development_features(self, product="Quillmere"):
        """Turns the development features on in the settings, before the
        program starts: the menus read the preference once, when made."""
        path = os.path.join(self.scratch, "config", "Quillmere", product + ".conf")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        line = "Development\\showDevelopmentFeatures=true\n"
        text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        if "[Preferences]\n" in text:
            text = text.replace("[Preferences]\n", "[Preferences]\n" + line, 1)
        else:
            text += ("\n" if text and not text.endswith("\n") else "") + "[Preferences]\n" + line
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def close(self):
        # A run that failed half-way leaves its program running: it goes
        # with the X server, never to outlive the test.
        for proc in self.programs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.xvfb.terminate()
        self.xvfb.wait()

    def xdo(self, *args, check_rc=True):
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True, text=True)
        if check_rc and r.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(map(str, args)), r.stderr.strip()))
        return r.stdout

    def focus(self, title):
        """Gives the keyboard to the window whose title holds `title`, as a
        window manager's click-to-focus would (none runs on the private
        server). A window closing meanwhile can make one search fail: it is
        tried again."""
        for _ in range(5):
            try:
                self.xdo("search", "--onlyvisible", "--name", title, "windowfocus", "--sync")
                break
            except Failure:
                time.sleep(0.3)
        time.sleep(0.3)

    def geometry(self, window):
        """Where the window `window` (an id) lies, as a rectangle like the
        probe's with its id; None when it is gone."""
        out = self.xdo("getwindowgeometry", "--shell", window, check_rc=False)
        g = dict(f.split("=", 1) for f in out.split() if "=" in f)
        try:
            return {"id": g["WINDOW"], "x": int(g["X"]), "y": int(g["Y"]), "w": int(g["WIDTH"]), "h": int(g["HEIGHT"])}
        except (KeyError, ValueError):
            return None

    def keyboard_window(self):
        """The window X gives the keyboard to (as geometry gives it), or None."""
        focus = self.xdo("getwindowfocus", check_rc=False).strip()
        return self.geometry(focus) if focus else None

    def windows_of(self, pid):
        """The visible windows of the process `pid`, as geometry gives them."""
        ids = self.xdo("search", "--onlyvisible", "--pid", pid, check_rc=False).split()
        return [g for g in (self.geometry(i) for i in ids) if g]

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return Image.open(path).convert("RGB")

    def look(self, path, test, timeout=HANG):
        """The first screenshot `test` holds for, or the last one once the
        limit has passed (for the caller's check to tell what it shows):
        what an input changes on screen comes once the program has handled
        it, late on a busy machine."""
        end = time.monotonic() + limit(timeout)
        while True:
            img = self.screenshot(path)
            if test(img) or time.monotonic() > end:
                return img
            time.sleep(0.3)

    def wait_window(self, name, timeout=60):
        """Seconds until a visible window whose title holds `name` is mapped."""
        t0 = time.monotonic()
        timeout = limit(timeout)
        # Polled rather than `search --sync`: xdotool gives up at once with an
        # X error when a window it is looking at goes away mid-search, as a
        # starting program's short-lived windows do.
        while True:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                               env=self.env, capture_output=True, text=True)
            if r.returncode == 0 and r.stdout.strip():
                return time.monotonic() - t0
            check(time.monotonic() - t0 < timeout, "no window named %r within %d s" % (name, timeout))
            time.sleep(0.05)


class Program:
    def __init__(self, desktop, binary, args, probe, log=None):
        self.d = desktop
        self.probe = probe
        for suffix in (".widgets", ".frames", ".focus"):
            if os.path.exists(probe + suffix):
                os.remove(probe + suffix)
        env = dict(desktop.env)
        env["QUILL_PROBE_FILE"] = probe
        self.log = open(log or probe + ".log", "a")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([binary] + args, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        desktop.programs.append(self.proc)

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
                            "h": int(p[5]), "text": p[6] if len(p) > 6 else "",
                            "state": p[7] if len(p) > 7 else ""})
        return out

    def find(self, name=None, cls=None, text=None, prefix=None, timeout=15, enabled=True, size=None):
        end = time.monotonic() + limit(timeout)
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
                if size is not None and (w["w"], w["h"]) != size:
                    continue
                if w["w"] <= 0 or w["h"] <= 0:
                    continue
                return w
            if time.monotonic() > end:
                raise Failure("no widget name=%r cls=%r text=%r prefix=%r on screen" % (name, cls, text, prefix))
            time.sleep(0.1)

    def steady(self, w, **kw):
        """`w` found again with find's keys `kw` once its place stayed the same
        for a moment: a menu a busy program has just opened may still move."""
        for _ in range(20):
            time.sleep(limit(0.2))
            again = self.find(timeout=5, **kw)
            if all(again[k] == w[k] for k in ("x", "y", "w", "h")):
                return again
            w = again
        raise Failure("%r kept moving" % (kw,))

    def find_settled(self, name, timeout=30):
        """The widget once its place stayed the same for half a second: the
        palettes are made after the window's first frame and may still move
        it, so a click on the first place found can land on another control."""
        end = time.monotonic() + limit(timeout)
        w = self.find(name=name, timeout=timeout)
        while time.monotonic() < end:
            time.sleep(0.5)
            again = self.find(name=name, timeout=timeout)
            if all(again[k] == w[k] for k in ("x", "y", "w", "h")):
                return again
            w = again
        raise Failure("widget name=%r kept moving for %d s" % (name, timeout))

    # The notices' dialogs: the stand-in, the welcome wizard, the quick start
    # hints and the text notices.
    NOTICE_CLASSES = ("QDialog", "QWelcomeWizardDialog", "QQuickStartWizardVarnelDialog", "QTextInfoDialog")
    HINTS_CLASS = "QQuickStartWizardVarnelDialog"
    # Whether this program's quick start hints were answered here, ticked
    # or not: a late look then waits for nothing.
    hints_answered = False

    def checked(self, w):
        """Whether a check box the probe lists is ticked."""
        try:
            with open(self.probe + ".widgets", encoding="utf-8") as f:
                for line in f.read().splitlines():
                    p = line.split("\t")
                    if p[0] == w["name"] and len(p) >= 8 and int(p[2]) == w["x"] and int(p[3]) == w["y"]:
                        return p[7] == "checked"
        except FileNotFoundError:
            pass
        return False

    def dismiss_notices(self, wait=3.0):
        """Answers the notices a first start shows (the welcome wizard, the
        quick start hints) as a person does: "Don't Show Again" ticked, then
        Continue through the pages and Done, or OK."""
        wait = limit(wait)
        end = time.monotonic() + wait
        answered = 0
        while time.monotonic() < end:
            dialogs = [w for w in self.widgets() if w["cls"] in self.NOTICE_CLASSES]
            if not dialogs:
                time.sleep(0.2)
                continue
            d = dialogs[0]
            inside = [w for w in self.widgets() if d["x"] <= w["x"] < d["x"] + d["w"] and d["y"] <= w["y"] < d["y"] + d["h"]]
            for w in inside:
                if w["cls"] == "QCheckBox" and w["text"].startswith("Don") and not self.checked(w):
                    self.click(w, dx=8)
            buttons = {w["text"].strip(): w for w in inside if w["cls"] == "QPushButton"}
            done = next((buttons[t] for t in ("Done", "OK", "&OK", "Close") if t in buttons), None)
            if done is None and "Continue" in buttons:
                self.click(buttons["Continue"])
                self._wait_notice_changes(d, inside)
                end = time.monotonic() + wait
                continue
            if done is None:
                break
            self.click(done)
            answered += 1
            if d["cls"] == self.HINTS_CLASS:
                self.hints_answered = True
            # Looked at again only once the map no longer shows it: a busy
            # program closes it late, and a click on its stale buttons lands
            # on the window below (under the quick start hints, the panel
            # strip: a "Select Panels" that changes the project).
            self._wait_notice_changes(d, inside, timeout=10, gone=True)
            end = time.monotonic() + wait
        return answered

    def _wait_notice_changes(self, dialog, inside, timeout=5, gone=False):
        """Until the notice is gone from the map, or (unless `gone`) shows
        other widgets than `inside`; a tooltip is no change."""
        def page(widgets):
            return sorted((w["cls"], w["text"], w["x"], w["y"]) for w in widgets if w["cls"] != "QTipLabel")

        before = page(inside)
        stop = time.monotonic() + limit(timeout)
        while time.monotonic() < stop:
            widgets = self.widgets()
            same = [w for w in widgets if w["cls"] == dialog["cls"] and (w["x"], w["y"]) == (dialog["x"], dialog["y"])]
            if not same:
                return
            now = page(w for w in widgets if dialog["x"] <= w["x"] < dialog["x"] + dialog["w"] and
                       dialog["y"] <= w["y"] < dialog["y"] + dialog["h"])
            if not gone and now != before:
                return
            time.sleep(0.1)

    def move_to(self, x, y):
        """The pointer to (x, y), waiting until it is there. xdotool's --sync
        waits for a motion event, which a move onto the spot the pointer is
        already at never makes: it would stall there."""
        if self.d.xdo("getmouselocation", "--shell", check_rc=False).split()[:2] != ["X=%d" % x, "Y=%d" % y]:
            self.d.xdo("mousemove", "--sync", x, y)

    def click(self, w, dx=None, dy=None, button=1):
        x = w["x"] + (w["w"] // 2 if dx is None else dx)
        y = w["y"] + (w["h"] // 2 if dy is None else dy)
        self.move_to(x, y)
        time.sleep(0.05)
        self.d.xdo("click", button)
        time.sleep(0.2)

    def menu(self, *path, tries=3):
        """Clicks through the menu bar: menu("File", "New Project...").
        A program busy with the last step can miss the click that opens a
        menu or a submenu, or close it again; the menu is then closed and
        opened again. A retry follows only clicks that open menus, never the
        last entry's, so nothing runs twice."""
        for attempt in range(tries):
            item = self.find(text=path[0], cls="QAction")
            self.click(item)
            if len(path) == 1:
                return
            try:
                for depth, entry in enumerate(path[1:], 2):
                    item = self.find(prefix=entry, cls="QAction", timeout=10 if attempt + 1 < tries else 15)
                    if depth < len(path):
                        self.click(item)
                break
            except Failure:
                if attempt + 1 == tries:
                    raise
                self.d.xdo("key", "Escape")
                time.sleep(0.5)
                # A notice a busy program showed late keeps the menus shut.
                self.dismiss_notices(wait=1)
        self.click(item)

    def toggle(self, name, on=True, tries=3):
        """Clicks the checkable button `name` until the map shows it checked
        (or not, with `on` false): a click a busy program missed is made
        again, never one it took."""
        for _ in range(tries):
            self.click(self.find(name=name))
            end = time.monotonic() + limit(10)
            while time.monotonic() < end:
                if self.checked(self.find(name=name)) == on:
                    return
                time.sleep(0.2)
        raise Failure("the button %r did not turn %s" % (name, "on" if on else "off"))

    def open_list(self, w, tries=3):
        """Opens the list of the drop-down `w` with a click. A release the
        program takes later than the double-click interval after the list
        showed closes it again (a press, drag and release picks an entry):
        a busy program does so, and the drop-down is clicked again."""
        def shown():
            return any(x["cls"] == "QComboBoxPrivateContainer" and x["w"] > 0 for x in self.widgets())
        for _ in range(tries):
            self.click(w)
            end = time.monotonic() + limit(10)
            while not shown() and time.monotonic() < end:
                time.sleep(0.1)
            # Still open a moment later: the release has been taken.
            time.sleep(limit(1))
            if shown():
                return
        raise Failure("the drop-down %r did not keep its list open" % (w["name"] or w["text"]))

    def button_menu(self, button, entry, tries=3):
        """Clicks the entry starting with `entry` of the menu the button named
        `button` opens; a click the busy program missed is made again, as
        menu() does."""
        for attempt in range(tries):
            self.click(self.find(name=button))
            try:
                item = self.find(prefix=entry, cls="QAction", timeout=10 if attempt + 1 < tries else 15)
                break
            except Failure:
                if attempt + 1 == tries:
                    raise
                self.d.xdo("key", "Escape")
                time.sleep(0.5)
        self.click(self.steady(item, prefix=entry, cls="QAction"))

    # The views drawn by OpenGL: X windows of their own over the main
    # window's, whose keys never reach the widgets around them.
    GL_VIEWS = ("m_canvasGLContainerWidget", "GLContainerWidgets[")

    def keyboard_reaches(self, w):
        """Whether X gives the keyboard to the window holding the widget `w`
        (the probe's map). That is an OpenGL view's own window for the view,
        else the topmost of the program's other windows round the widget's
        middle (xdotool lists windows side by side bottom to top). xdotool
        misplaces windows inside windows: the views' are told by their
        sizes."""
        focus = self.d.keyboard_window()
        if focus is None:
            return False
        if w["name"].startswith(self.GL_VIEWS):
            return keyboard_in(self.d, w)
        # Nor a tooltip, which never takes the keyboard.
        views = [v for v in self.widgets() if v["name"].startswith(self.GL_VIEWS) or v["cls"] == "QTipLabel"]
        cx, cy = w["x"] + w["w"] // 2, w["y"] + w["h"] // 2
        holding = [k for k in self.d.windows_of(self.proc.pid) if not any(same_size(k, v) for v in views) and
                   k["x"] <= cx < k["x"] + k["w"] and k["y"] <= cy < k["y"] + k["h"]]
        return bool(holding) and holding[-1]["id"] == focus["id"]

    def wait_keyboard(self, w):
        """Until X gives the keyboard to the window holding `w`. A click moves
        it there only once the program has taken the click; keys typed before
        go to the window that had it (a person types once the field shows the
        click), late on a busy machine."""
        try:
            until(lambda: self.keyboard_reaches(w),
                  "the keyboard did not come to the window holding %r" % (w["name"] or w["text"] or w["cls"]))
        except Failure as f:
            raise Failure("%s: X gives it to %r; the program's windows are %r" %
                          (f, self.d.keyboard_window(), self.d.windows_of(self.proc.pid)))

    def type_into(self, w, text):
        self.click(w)
        self.wait_keyboard(w)
        self.d.xdo("key", "--clearmodifiers", "ctrl+a")
        self.d.xdo("type", "--delay", "20", text)

    def drag(self, points, step_delay=0.01, held=None):
        """Left-button drag through `points` (screen pixels), calling `held`
        before the button is let go; returns the monotonic time of the
        press."""
        x, y = points[0]
        self.move_to(x, y)
        t = time.monotonic()
        self.d.xdo("mousedown", 1)
        for x, y in points[1:]:
            self.d.xdo("mousemove", x, y)
            time.sleep(step_delay)
        if held:
            held()
        self.d.xdo("mouseup", 1)
        time.sleep(0.3)
        return t

    def title(self, part):
        out = self.d.xdo("search", "--onlyvisible", "--name", part, "getwindowname", check_rc=False)
        return out.strip().splitlines()[0] if out.strip() else ""

    def current_panel(self, part):
        """The current panel's name, as the title of the window whose title
        holds `part` gives it ahead of its unsaved-changes mark."""
        return self.title(part).split(" | ")[0].rstrip("*")

    def new_panel(self, part, tries=3):
        """Clicks the open organiser's New Panel button until a new panel is
        current: a click that reached the program makes one at once, one it
        never got is made again."""
        before = self.current_panel(part)
        for _ in range(tries):
            # The organiser's window may still move as it opens.
            self.click(self.find_settled("panelNewPNToolButton"))
            end = time.monotonic() + limit(15)
            while time.monotonic() < end:
                if self.current_panel(part) != before:
                    return
                time.sleep(0.2)
        raise Failure("the organiser's New Panel made no panel")

    def frames(self):
        return [t for name, t in self.frame_log() if name == "frame"]

    def frame_log(self):
        """The probe's "<stage> <ns>" lines as (stage, monotonic seconds)."""
        try:
            with open(self.probe + ".frames") as f:
                lines = [l.split() for l in f]
        except FileNotFoundError:
            return []
        return [(p[0], int(p[1]) / 1e9) for p in lines if len(p) == 2 and p[1].isdigit()]

    def canvas_drawn(self, since, quiet=0.5, timeout=HANG):
        """Until the canvas view drew a panel's canvas, not its preview, after
        `since` (monotonic seconds) and then drew nothing for `quiet`
        seconds: the picture on screen is the panel's own."""
        def settled():
            log = self.frame_log()
            if not any(name == "panel-canvas" and t >= since for name, t in log):
                return False
            last = max(t for name, t in log if name == "frame")
            return time.monotonic() - last >= quiet
        until(settled, "the canvas view did not draw the panel's canvas", timeout)

    def gone(self, what, timeout=HANG, **kw):
        """Until no widget the probe's map lists matches `kw` (find's keys):
        the program has handled what closed it."""
        def absent():
            for w in self.widgets():
                if all(w[k] == v for k, v in kw.items()) and w["w"] > 0 and w["h"] > 0:
                    return False
            return True
        until(absent, "%s is still open" % what, timeout)

    def quit(self, stuck_shot=None, answers=("Don't Save", "Discard", "Close without Saving", "No"),
             timeout=HANG):
        """Ends the program as a person does: File > Exit, a question about
        unsaved changes answered with the first of `answers` it offers
        whenever it comes, until the program ends; fails unless it ends
        with status 0. The limit only catches a hang."""
        self.menu("File", "Exit")
        answered = set()
        end = time.monotonic() + limit(timeout)
        while self.proc.poll() is None:
            if time.monotonic() > end:
                if stuck_shot:
                    self.d.screenshot(stuck_shot)
                    self.write_stacks(os.path.splitext(stuck_shot)[0] + "-threads.txt")
                self.proc.kill()
                raise Failure("the program did not quit within %d s of File > Exit" % limit(timeout))
            offered = {w["text"].replace("&", ""): w for w in self.widgets()
                       if w["cls"] == "QPushButton" and w["w"] > 0}
            answer = next((offered[a] for a in answers if a in offered), None)
            # A question is answered once: its button stays in the map until
            # the program has taken the click; the next question may stand in
            # the same place once this one has gone.
            if not answer:
                answered.clear()
            elif (answer["x"], answer["y"]) not in answered:
                self.click(answer)
                answered.add((answer["x"], answer["y"]))
            time.sleep(0.2)
        check(self.wait_exit(1) == 0, "File > Exit did not end the program with status 0")

    def wait_exit(self, timeout=60, stuck_shot=None):
        timeout = limit(timeout)
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            if stuck_shot:
                self.d.screenshot(stuck_shot)
                self.write_stacks(os.path.splitext(stuck_shot)[0] + "-threads.txt")
            self.proc.kill()
            raise Failure("the program did not quit within %d s" % timeout)


    def write_stacks(self, path):
        """Every thread's stack of the running program, through gdb where
        there is one: what a program that does not quit is waiting on."""
        if not shutil.which("gdb"):
            return
        with open(path, "w") as f:
            subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt"],
                           stdout=f, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=180, check=False)


def line(a, b, n=24):
    return [(round(a[0] + (b[0] - a[0]) * i / n), round(a[1] + (b[1] - a[1]) * i / n)) for i in range(n + 1)]


def run_on_desktop(prefix, body):
    """Runs body(desktop, scratch) on a private X server with a scratch folder
    of its own, both gone afterwards; prints PASSED or what failed and gives
    the exit status."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    desktop = Desktop(scratch)
    try:
        body(desktop, scratch)
    except Failure as f:
        print("FAILED: %s" % f)
        return 1
    finally:
        desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("PASSED")
    return 0


def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-e2e.", lambda desktop, scratch: run(desktop, program, tool, artefacts, scratch))


def is_stroke(rgb):
    r, g, b = rgb[:3]
    return r > 120 and r > g + 60 and r > b + 60


def shows_strokes(points):
    """Whether a screenshot shows ink near every one of `points`."""
    return lambda img: all(near(img, x, y, 3, is_stroke) for x, y in points)


def near(img, x, y, radius, test):
    w, h = img.size
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            px, py = x + dx, y + dy
            if 0 <= px < w and 0 <= py < h and test(img.getpixel((px, py))):
                return True
    return False


class ViewMap:
    """The fitted canvas view: screen pixels to canvas pixels and back."""

    def __init__(self, view, cw, ch):
        self.cx = view["x"] + view["w"] / 2.0
        self.cy = view["y"] + view["h"] / 2.0
        self.zoom = min(view["w"] / cw, view["h"] / ch)
        self.cw, self.ch = cw, ch

    def to_canvas(self, p):
        return (self.cw / 2.0 + (p[0] - self.cx) / self.zoom, self.ch / 2.0 + (p[1] - self.cy) / self.zoom)

    def to_screen(self, c):
        return (round(self.cx + (c[0] - self.cw / 2.0) * self.zoom), round(self.cy + (c[1] - self.ch / 2.0) * self.zoom))


def white_runs(img, y, x0, x1, min_len=120):
    runs, start = [], None
    for x in range(x0, x1):
        white = min(img.getpixel((x, y))[:3]) > 235
        if white and start is None:
            start = x
        elif not white and start is not None:
            if x - start >= min_len:
                runs.append((start, x))
            start = None
    if start is not None and x1 - start >= min_len:
        runs.append((start, x1))
    return runs


def organiser_cards(img, area):
    """The white thumbnails of the organiser's cards along its first row of
    cards, as (x0, x1) runs, once three of one width show on a row; else [].
    A card still waiting for its thumbnail shows grey, and a stroke across a
    drawn one splits its run in two: neither is taken for a card."""
    for y in range(area["y"] + 10, area["y"] + min(area["h"], 300)):
        runs = white_runs(img, y, area["x"], area["x"] + area["w"])
        if len(runs) >= 3:
            widths = [b - a for a, b in runs[:3]]
            if max(widths) - min(widths) <= 4:
                return runs[:3], y
    return [], None


def shows_stroke_in(x0, x1, y0, y1):
    """Whether a screenshot shows ink anywhere in that box."""
    def test(img):
        return any(is_stroke(img.getpixel((x, y))) for y in range(y0, y1, 2) for x in range(x0, x1, 2))
    return test


def tool_lines(tool, *args):
    r = subprocess.run([tool] + list(args), capture_output=True, text=True)
    check(r.returncode == 0, "%s %s failed: %s" % (tool, " ".join(args), r.stderr.strip()))
    return r.stdout.splitlines()


def panel_picture(tool, path, scratch, name):
    out = os.path.join(scratch, name + ".ppm")
    tool_lines(tool, "panel-ppm", path, out)
    return Image.open(out).convert("RGB")


def run(desktop, program, tool, artefacts, scratch):
    shots = [0]

    def shot(p, name, test=None):
        """A screenshot; with `test`, the first one it holds for (see look)."""
        shots[0] += 1
        path = os.path.join(artefacts, "%02d-%s.png" % (shots[0], name))
        if test:
            return desktop.look(path, test)
        time.sleep(0.5)
        return desktop.screenshot(path)

    parent = os.path.join(scratch, "projects")
    os.makedirs(parent)
    probe = os.path.join(scratch, "probe")

    # 1. A fresh start shows the welcome window.
    p = Program(desktop, program, [], probe, os.path.join(artefacts, "first-run.log"))
    startup = desktop.wait_window("Quillmere")
    print("start-up to the first visible window: %.0f ms" % (startup * 1000))
    shot(p, "first-start-notice")
    p.dismiss_notices()
    p.find(text="File", cls="QAction", timeout=30)
    shot(p, "welcome")

    # 2. A new project through the File menu's dialog.
    p.menu("File", "New Project")
    p.type_into(p.find(name="projectNameLineEdit"), "Story")
    p.type_into(p.find(name="parentDirectoryLineEdit"), parent)
    shot(p, "new-project-dialog")
    p.click(p.find(cls="QPushButton", text="OK"))
    desktop.wait_window("Story.qmz", timeout=60)
    project = os.path.join(parent, "Story", "Story.qmz")
    end = time.monotonic() + 30
    while not os.path.exists(project) and time.monotonic() < end:
        time.sleep(0.2)
    check(os.path.exists(project), "the dialog made no project file at " + project)
    p.dismiss_notices()
    view = p.find(name="m_canvasGLContainerWidget", timeout=30)
    shot(p, "new-project")

    # 3. A brush from the brush presets palette and red from the colour wheel.
    p.menu("Window", "Brush Presets")
    presets = p.find(cls="QBrushPresetsScrollArea")
    p.click(presets, dx=100, dy=25)
    shot(p, "brush-picked")
    p.menu("Window", "Brush Presets")
    wheel = p.find(cls="QColorDiscPickerWidget")
    # Red sits at the right of the hue ring.
    p.click(wheel, dx=wheel["w"] // 2 + int(min(wheel["w"], wheel["h"]) * 0.45))

    # 4. Three strokes on the first layer.
    cw, ch = 1920, 1080
    vm = ViewMap(view, cw, ch)
    vx, vy, vw, vh = view["x"], view["y"], view["w"], view["h"]
    strokes = [
        line((vx + vw * 0.30, vy + vh * 0.30), (vx + vw * 0.55, vy + vh * 0.40)),
        line((vx + vw * 0.30, vy + vh * 0.50), (vx + vw * 0.60, vy + vh * 0.50)),
        line((vx + vw * 0.35, vy + vh * 0.65), (vx + vw * 0.45, vy + vh * 0.75)),
    ]
    # The first shows while the button is still held, not only once let go.
    def shown_while_held():
        mid = strokes[0][len(strokes[0]) // 2]
        img = shot(p, "stroke-held", shows_strokes([mid]))
        check(near(img, mid[0], mid[1], 3, is_stroke), "a stroke being drawn is not on screen at %s" % (mid,))

    for i, s in enumerate(strokes):
        p.drag(s, held=shown_while_held if i == 0 else None)
    img = shot(p, "three-strokes", shows_strokes([s[len(s) // 2] for s in strokes]))
    for s in strokes:
        check(near(img, s[len(s) // 2][0], s[len(s) // 2][1], 3, is_stroke), "a stroke is not on screen at %s" % (s[len(s) // 2],))

    # 5. A new layer from the layers palette, and a stroke on it. The dock
    # columns fit the window: the layers palette's buttons are on screen.
    # The swatches palette has an add button of that name too; the layers
    # palette's is 35 x 20 and shows a picture, not a text.
    add = p.find(name="addToolButton", size=(35, 20))
    check(add["y"] + add["h"] <= 900, "the layers palette's add button stays below the screen (%d + %d)" % (add["y"], add["h"]))
    p.click(add)
    time.sleep(0.5)
    shot(p, "layer-added")
    layer_stroke = line((vx + vw * 0.62, vy + vh * 0.25), (vx + vw * 0.70, vy + vh * 0.60))
    p.drag(layer_stroke)
    strokes.append(layer_stroke)
    shot(p, "stroke-on-new-layer")

    # 6. Two new panels in the panel organiser, the last dragged before the first.
    # The stroked panel is the current one until then.
    stroked_name = p.current_panel("Story.qmz")
    p.menu("Window", "Panel Organiser")
    p.new_panel("Story.qmz")
    p.new_panel("Story.qmz")
    last_name = p.current_panel("Story.qmz")
    check(last_name not in ("", stroked_name), "the organiser's New Panel left %r current" % last_name)
    area = p.find(cls="QPanelThumbnailsScrollArea")
    # A busy machine may still be drawing the new cards: looked at again for
    # a while before it counts.
    end = time.monotonic() + limit(30)
    while True:
        img = shot(p, "two-panels-added")
        cards, top = organiser_cards(img, area)
        if cards or time.monotonic() > end:
            break
        time.sleep(0.5)
    check(len(cards) == 3, "the organiser does not show three panels' thumbnails in a row")
    card_y = top + 40
    first, last = cards[0], cards[2]
    check(shows_stroke_in(first[0], first[1], top, top + 100)(img) and
          not shows_stroke_in(last[0], last[1], top, top + 100)(img),
          "the organiser's first card is not the stroked panel before the drag")
    src = ((last[0] + last[1]) // 2, card_y)
    dst = (first[0] + 4, card_y)
    p.drag(line(src, (src[0] - 20, src[1]), 4) + line((src[0] - 20, src[1]), dst, 30), step_delay=0.03)
    # The stroked panel is now the second card, once the program has taken
    # the drop.
    img = shot(p, "panel-dragged-first", lambda img: shows_stroke_in(cards[1][0], cards[1][1], top, top + 100)(img) and
               not shows_stroke_in(first[0], first[1], top, top + 100)(img))
    check(shows_stroke_in(cards[1][0], cards[1][1], top, top + 100)(img) and
          not shows_stroke_in(first[0], first[1], top, top + 100)(img),
          "the drag did not put the stroked panel second in the organiser")
    # Make it current. The first click after a drag and drop can end the
    # drag on X without a window manager; a person clicks again when nothing
    # happened. The last click is waited on as long as only a hang takes: a
    # busy program still drawing the moved cards takes it late.
    for attempt in range(3):
        p.click({"x": cards[1][0], "y": card_y, "w": cards[1][1] - cards[1][0], "h": 2})
        try:
            until(lambda: p.current_panel("Story.qmz") == stroked_name, "clicking the second panel in the organiser "
                  "did not make %r current" % stroked_name, timeout=2 if attempt < 2 else HANG)
            break
        except Failure:
            if attempt == 2:
                raise
    check(p.proc.poll() is None, "the program ended when a panel was chosen in the organiser")
    shot(p, "panel-chosen")
    p.menu("Window", "Panel Organiser")
    p.gone("the panel organiser", cls="QPanelThumbnailsScrollArea")
    shot(p, "organiser-closed")

    # 7. Undo and redo from the keyboard, then save with the shortcut; each
    # waited on until the title shows what it did. Undoing the choice brings
    # back the panel current before it, redoing it the stroked panel.
    # No window manager runs on the private server: give the main window
    # the keyboard as a manager's click-to-focus would.
    desktop.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync")
    check(p.proc.poll() is None, "the program ended when the organiser closed")
    desktop.xdo("key", "ctrl+z")
    until(lambda: p.current_panel("Story.qmz") == last_name,
          "Ctrl+Z did not bring back %r as the current panel" % last_name)
    shot(p, "undone")
    desktop.xdo("key", "ctrl+shift+z")
    until(lambda: p.current_panel("Story.qmz") == stroked_name,
          "Ctrl+Shift+Z did not make %r current again" % stroked_name)
    shot(p, "redone")
    desktop.xdo("key", "ctrl+s")
    until(lambda: "*" not in p.title("Story.qmz"), "Ctrl+S left unsaved changes in the title")
    shot(p, "saved")

    # 8. Quit through the menu.
    p.menu("File", "Exit")
    check(p.wait_exit(60) == 0, "the program did not end with status 0")

    # 9. The saved project holds three panels; the stroked one moved to second.
    order = [l.split("\t")[1] for l in tool_lines(tool, "project-panels", project) if l.startswith("panel=")]
    check(len(order) == 3, "the saved project holds %d panels, not 3" % len(order))
    stroked = []
    for i, path in enumerate(order):
        pic = panel_picture(tool, path, scratch, "panel%d" % i)
        check(pic.size == (cw, ch), "panel %d is %s, not %dx%d" % (i, pic.size, cw, ch))
        if any(near(pic, *map(round, vm.to_canvas(s[len(s) // 2])), 4, is_stroke) for s in strokes):
            stroked.append(i)
    check(stroked == [1], "the strokes are in panels %s of the saved project, expected only the second" % stroked)
    pic = panel_picture(tool, order[1], scratch, "stroked")
    for s in strokes:
        for q in (s[2], s[len(s) // 2], s[-3]):
            c = tuple(map(round, vm.to_canvas(q)))
            check(near(pic, c[0], c[1], 4, is_stroke), "no stroke in the saved panel at canvas %s" % (c,))
    info = [l for l in tool_lines(tool, "panel-info", order[1]) if l.startswith("layers=")]
    check(info == ["layers=3"], "the stroked panel has %s, expected two layers and the stage" % info)

    # 10. Started again with the project's path: the strokes are on screen
    # once the view has drawn the panel's canvas (its preview comes first).
    started = time.monotonic()
    p = Program(desktop, program, [project], probe, os.path.join(artefacts, "second-run.log"))
    desktop.wait_window("Story.qmz", timeout=60)
    p.dismiss_notices()
    view2 = p.find(name="m_canvasGLContainerWidget", timeout=30)
    p.canvas_drawn(started)
    vm2 = ViewMap(view2, cw, ch)
    img = shot(p, "reopened", shows_strokes([vm2.to_screen(vm.to_canvas(s[len(s) // 2])) for s in strokes]))
    for s in strokes:
        q = vm2.to_screen(vm.to_canvas(s[len(s) // 2]))
        check(near(img, q[0], q[1], 3, is_stroke), "the reopened view does not show the stroke at %s" % (q,))
    # 11. A lasso-limited fill and a text typed, erased and typed again, saved.
    fill_at, outside = lasso_fill(p, vm2, shot)
    text_edit(p, desktop, vm2, shot)
    # 12. A save into a read-only folder says which file and why, offers
    # another folder, and keeps the old files; once writable it saves.
    save_into_read_only_folder(p, desktop, os.path.join(os.path.dirname(project), "Panels"), order[1], shot)
    desktop.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync")
    desktop.xdo("key", "ctrl+s")
    until(lambda: "*" not in p.title("Story.qmz"), "Ctrl+S into the writable folder left unsaved changes in the title")
    p.menu("File", "Exit")
    check(p.wait_exit(60, os.path.join(artefacts, "second-exit-stuck.png")) == 0,
          "the second run did not end with status 0")
    pic = panel_picture(tool, order[1], scratch, "filled")
    check(is_stroke(pic.getpixel(fill_at)), "the saved panel is not filled inside the lasso at %s" % (fill_at,))
    for c in outside:
        check(min(pic.getpixel(c)[:3]) > 235, "the saved fill spilled out of the lasso to %s" % (c,))
    texts = [l[len("text="):] for l in tool_lines(tool, "panel-info", order[1]) if l.startswith("text=")]
    check(texts == [KITCHEN], "the saved panel's texts are %s, not [%r]" % (texts, KITCHEN))


KITCHEN = "INT. KITCHEN - NIGHT"


def set_read_only(folder, on):
    """Nothing can be made in `folder`: the immutable attribute for root,
    whom the permission bits do not stop, else the bits."""
    if os.geteuid() == 0:
        subprocess.run(["chattr", "+i" if on else "-i", folder], check=True)
    else:
        os.chmod(folder, 0o555 if on else 0o755)


def save_into_read_only_folder(p, desktop, folder, panel_file, shot):
    with open(panel_file, "rb") as f:
        before = f.read()
    set_read_only(folder, True)
    try:
        desktop.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync")
        desktop.xdo("key", "ctrl+s")
        ok = p.find(cls="QPushButton", prefix="OK", timeout=30)
        texts = " ".join(w["text"] for w in p.widgets() if w["cls"] == "QLabel")
        shot(p, "save-read-only-folder")
        check(panel_file.split("/")[-1] in texts or os.path.basename(folder) in texts,
              "the failed save's box does not name the file: %r" % texts)
        check(any(r in texts for r in ("Permission denied", "Operation not permitted", "Read-only file system")),
              "the failed save's box gives no reason: %r" % texts)
        p.click(ok)
        p.gone("the failed save's box", cls="QPushButton", prefix="OK")
    finally:
        set_read_only(folder, False)
    with open(panel_file, "rb") as f:
        check(f.read() == before, "the failed save changed the panel file")
    check(p.proc.poll() is None, "the program ended after a failed save")


def drag_drawn(p, points):
    """A left-button drag whose every move waits for the canvas to draw
    (for a while): a stalled program takes the moves queued meanwhile as one
    (Qt joins pointer moves it is late for), which cuts a lasso's outline
    short. Returns how many moves drew nothing in time."""
    p.move_to(*points[0])
    p.d.xdo("mousedown", 1)
    late = 0
    for x, y in points[1:]:
        drawn = len(p.frames())
        p.d.xdo("mousemove", x, y)
        end = time.monotonic() + limit(2)
        while len(p.frames()) == drawn:
            if time.monotonic() > end:
                late += 1
                break
            time.sleep(0.02)
    p.d.xdo("mouseup", 1)
    time.sleep(0.3)
    return late


def lasso_fill(p, vm, shot):
    """A freeform lasso around an empty corner of the canvas, then the paint
    bucket inside it: only the outline's inside takes the colour, on screen.
    Returns the canvas point filled and canvas points outside the lasso."""
    p.click(p.find(name="selectLassoToolButton"))
    corners = [(1450, 150), (1800, 170), (1780, 450), (1470, 430), (1450, 150)]
    outline = []
    for a, b in zip(corners, corners[1:]):
        outline += line(vm.to_screen(a), vm.to_screen(b), 8)[:-1]
    outline.append(vm.to_screen(corners[-1]))
    late = drag_drawn(p, outline)
    print("lasso moves the canvas drew late: %d of %d" % (late, len(outline) - 1))
    shot(p, "lasso")
    p.click(p.find(name="paintBucketToolButton"))
    fill_at = (1620, 300)
    p.click({"x": 0, "y": 0, "w": 0, "h": 0}, *vm.to_screen(fill_at))
    img = shot(p, "lasso-filled", lambda img: is_stroke(img.getpixel(vm.to_screen(fill_at))))
    check(is_stroke(img.getpixel(vm.to_screen(fill_at))), "the bucket did not fill inside the lasso on screen")
    outside = [(1400, 300), (1620, 520), (1870, 300), (1620, 90)]
    for c in outside:
        check(min(img.getpixel(vm.to_screen(c))[:3]) > 235, "the fill spilled out of the lasso to canvas %s" % (c,))
    return fill_at, outside


def tree_rows(widgets, tree):
    """The rows the probe's map shows in the tree widget `tree`, top to
    bottom; a chosen row's state is "checked"."""
    return sorted((w for w in widgets if w["cls"] == "QTreeViewRow" and tree["x"] <= w["x"] < tree["x"] + tree["w"] and
                   tree["y"] <= w["y"] < tree["y"] + tree["h"]), key=lambda w: w["y"])


def same_size(a, b):
    return abs(a["w"] - b["w"]) <= 2 and abs(a["h"] - b["h"]) <= 2


def keyboard_in(desktop, w):
    """Whether X gives the keyboard to a window of the size of the widget
    `w` (the probe's map): the canvas view's own, not the main window."""
    k = desktop.keyboard_window()
    return k is not None and same_size(k, w)


def wait_view_keyboard(p, what, on_fail=None, click_again=None):
    """Until X gives the keyboard to the canvas view's own window. The view
    is looked up in the map at every look, not once: a view the layout
    resized meanwhile is the same view. With `click_again`, a keyboard
    still elsewhere after a while gets what a person gives it when their
    keys do not land: another click into the text (`click_again` makes it),
    at most twice. An unmet wait says which windows X
    gave the keyboard to meanwhile, the program's windows, the views and the
    focus window (Qt's) the map lists and the last X focus events the
    program took, after calling `on_fail` (a screenshot, say)."""
    seen = []
    clicks = {"left": 2 if click_again else 0, "next": time.monotonic() + limit(10)}

    def reached():
        k = p.d.keyboard_window()
        if k and (not seen or seen[-1] != k):
            seen.append(k)
        views = [w for w in p.widgets() if w["name"] == "m_canvasGLContainerWidget" and w["w"] > 0 and w["h"] > 0]
        if k is not None and any(same_size(k, v) for v in views):
            return True
        if clicks["left"] and time.monotonic() > clicks["next"]:
            clicks["left"] -= 1
            clicks["next"] = time.monotonic() + limit(10)
            print("note: %s in %.0f s: clicked into the text again (X gave the keyboard to %r)" % (what, limit(10), seen),
                  flush=True)
            click_again()
        return False

    try:
        until(reached, what)
    except Failure as f:
        if on_fail:
            on_fail()
        views = [w for w in p.widgets() if w["name"].startswith(p.GL_VIEWS) or w["cls"] == "QFocusWindow"]
        try:
            with open(p.probe + ".focus") as log:
                focus_events = log.read().splitlines()[-12:]
        except FileNotFoundError:
            focus_events = []
        raise Failure("%s: X gave it to %r (raw focus %s); the program's windows are %r; the map's views and Qt's "
                      "focus window are %r; the last X focus events the program took are %r" %
                      (f, seen, p.d.xdo("getwindowfocus", "-f", check_rc=False).strip(),
                       p.d.windows_of(p.proc.pid), views, focus_events))


def text_edit(p, desktop, vm, shot):
    """A new text typed, then taken back with the editing keys the text
    tool has (previous character, Delete, Backspace) and a scene heading
    typed in its place; choosing another tool commits the edit."""
    p.click(p.find(name="textToolButton"))
    at = vm.to_screen((300, 900))
    around = (at[0] - 150, at[1] - 60, at[0] + 250, at[1] + 60)
    before = desktop.screenshot(os.path.join(desktop.scratch, "before-text.png")).crop(around)
    p.click({"x": 0, "y": 0, "w": 0, "h": 0}, *at)
    # The new text shows once the program has taken the click, which gives
    # the view's own window the keyboard; keys typed before X has moved it
    # there go to the main window instead, and the edit never gets them.
    shot(p, "text-placed", lambda img: ImageChops.difference(img.crop(around), before).getbbox() is not None)
    wait_view_keyboard(p, "the canvas view did not get the keyboard for the new text",
                       lambda: shot(p, "text-keyboard-unmet"),
                       lambda: p.click({"x": 0, "y": 0, "w": 0, "h": 0}, at[0], at[1] - 8))
    desktop.xdo("type", "--delay", "30", "Rough")
    # The tool has no select-all: the word goes key by key.
    desktop.xdo("key", "Left")
    desktop.xdo("key", "Delete")
    for _ in range(len("Rough") - 1):
        desktop.xdo("key", "BackSpace")
    desktop.xdo("type", "--delay", "30", KITCHEN)
    time.sleep(1.5)
    shot(p, "text-typed-over")
    p.click(p.find(name="selectLassoToolButton"))
    shot(p, "text-committed")


if __name__ == "__main__":
    sys.exit(main())
