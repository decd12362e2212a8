#!/usr/bin/python3
"""Edit > Preferences... driven as a person drives it, on a private Xvfb
with fresh settings.

usage: preferences_e2e.py PROGRAM ARTEFACTS_DIR

Each control of the table is changed by clicks or keys, OK keeps them: the
settings file, read by Python's configparser, holds the new values, and
after a restart the dialog shows them. An ftp address is refused with its
message and writes nothing; Cancel leaves the file byte-identical. With a
project open, Reset All Settings closes a palette window opened from the
Window menu and leaves the layout's own windows.
"""
import configparser
import os
import sys
import time

from layouts_e2e import new_project, palette_windows
from storyboard_e2e import Failure, Program, check, run_on_desktop, until

TITLE = "Quillmere: Preferences"
# (page, control, what a person does, settings section, key, value in the file)
ROWS = [
    (0, "General/undoLimit", ("type", "75"), "Preferences", "General\\undoLimit", "75"),
    (0, "General/autoSaveConfirm", ("click",), "Preferences", "General\\autoSaveConfirm", "true"),
    (0, "General/privacyShareUsage", ("click",), "Preferences", "General\\privacyShareUsage", "true"),
    (0, "Assets/assetsUseAlembic", ("click",), "Preferences", "Assets\\assetsUseAlembic", "true"),
    (1, "Canvas/showRulers", ("click",), "Preferences", "Canvas\\showRulers", "true"),
    (1, "Canvas/singleScrollWheelMode", ("combo", 1), "Preferences", "Canvas\\singleScrollWheelMode", "2"),
    (2, "Stage/showHorizonLineOverlay", ("click",), "Preferences", "Stage\\showHorizonLineOverlay", "true"),
    (3, "Tablet/tabletDriverMode", ("combo", 1), "Preferences", "Tablet\\tabletDriverMode", "1"),
    (4, "Canvas/antialiasing", ("combo", 2), "Preferences", "Canvas\\antialiasing", "2"),
    (4, "Stage/pixelDoubling", ("click",), "Preferences", "Stage\\pixelDoubling", "2"),
    (5, "Development/debugTextOuputActive", ("click",), "Preferences", "Development\\debugTextOuputActive", "true"),
    (6, "Services/forumUrl", ("type", "https://forum.example.org/"), "Services", "forumUrl",
     "https://forum.example.org/"),
]
# What a changed combo box shows.
COMBO_TEXT = {"Canvas/singleScrollWheelMode": "Pan", "Tablet/tabletDriverMode": "Alternative",
              "Canvas/antialiasing": "4 Samples"}


def raw_lines(program):
    try:
        with open(program.probe + ".widgets", encoding="utf-8") as f:
            return [l.split("\t") for l in f.read().splitlines()]
    except FileNotFoundError:
        return []


def checked(program, name):
    for p in raw_lines(program):
        if p[0] == name and len(p) >= 8:
            return p[7] == "checked"
    raise Failure("no check box %s on screen" % name)


def inner_text(program, w):
    """The text of the line edit inside a spin box or the edit itself."""
    if w["cls"] == "QLineEdit":
        return w["text"]
    for o in program.widgets():
        if o["cls"] == "QLineEdit" and w["x"] <= o["x"] < w["x"] + w["w"] and w["y"] <= o["y"] < w["y"] + w["h"]:
            return o["text"]
    raise Failure("no text inside %s" % w["name"])


def settings_file(desktop):
    return os.path.join(desktop.env["XDG_CONFIG_HOME"], "Quillmere", "Quillmere.conf")


def read_ini(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def open_preferences(p, desktop):
    p.menu("Edit", "Preferences")
    desktop.wait_window(TITLE, timeout=30)
    p.find(name="General/undoLimit", timeout=30)
    time.sleep(0.5)


def show_page(p, desktop, index, control, tries=3):
    """Clicks the first tab, then steps right with the keyboard, until the
    page shows `control`: on a loaded machine a key can come before the click
    has given the tab bar the focus, and go elsewhere."""
    for attempt in range(tries):
        bar = p.find(cls="QTabBar")
        p.click(bar, dx=20)
        time.sleep(0.3)
        for _ in range(index):
            desktop.xdo("key", "Right")
            time.sleep(0.15)
        try:
            p.find(name=control, timeout=5 if attempt + 1 < tries else 15)
            break
        except Failure:
            if attempt + 1 == tries:
                raise
    time.sleep(0.4)


def drive(p, desktop, name, action):
    w = p.find(name=name)
    if action[0] == "click":
        p.click(w, dx=8)
    elif action[0] == "type":
        p.type_into(w, action[1])
        desktop.xdo("key", "Tab")
    elif action[0] == "combo":
        # A click then fixed sleep lost the list on a busy machine, and the
        # keys then went to the dialog (Return pressing OK).
        p.open_list(w)
        for _ in range(action[1]):
            desktop.xdo("key", "Down")
            time.sleep(0.1)
        desktop.xdo("key", "Return")
    time.sleep(0.3)


def button_in(p, container_cls, text, timeout=15):
    """The button of that text inside the first window of that class, once
    the probe's map shows both: a box opened by the last click is shown, and
    the map rewritten, a moment later, much later on a loaded machine."""
    end = time.monotonic() + timeout
    while True:
        widgets = p.widgets()
        boxes = [w for w in widgets if w["cls"] == container_cls]
        for b in boxes[:1]:
            for w in widgets:
                if w["cls"] == "QPushButton" and w["text"].replace("&", "") == text and w["w"] > 0 and \
                        b["x"] <= w["x"] < b["x"] + b["w"] and b["y"] <= w["y"] < b["y"] + b["h"]:
                    return w
        if time.monotonic() > end:
            check(boxes, "no %s on screen" % container_cls)
            raise Failure("no %s button in the %s" % (text, container_cls))
        time.sleep(0.1)


def palettes_once(p, want, timeout=15):
    """The floating palette windows once there are `want` of them, or at the
    time limit: a window opens or closes a moment after the click that asks
    for it, much later on a loaded machine."""
    end = time.monotonic() + timeout
    while True:
        shown = palette_windows(p)
        if len(shown) == want or time.monotonic() > end:
            return shown
        time.sleep(0.2)


def palettes_settled(p, quiet=2.0, timeout=30):
    """The floating palette windows once their number has held for `quiet`
    seconds: a new project's layout brings its windows one after another."""
    end = time.monotonic() + timeout
    shown = palette_windows(p)
    since = time.monotonic()
    while time.monotonic() - since < quiet and time.monotonic() < end:
        time.sleep(0.2)
        now = palette_windows(p)
        if len(now) != len(shown):
            shown, since = now, time.monotonic()
    return shown


def start(desktop, program, probe, log):
    p = Program(desktop, program, [], probe, log)
    desktop.wait_window("Quillmere", timeout=60)
    p.dismiss_notices()
    p.find(text="File", cls="QAction", timeout=30)
    return p


def run(desktop, program, artefacts, scratch):
    probe = os.path.join(scratch, "probe")
    p = start(desktop, program, probe, os.path.join(artefacts, "first-run.log"))
    conf = settings_file(desktop)

    # 1. Every row changed by input, then OK.
    open_preferences(p, desktop)
    desktop.screenshot(os.path.join(artefacts, "01-preferences.png"))
    page = -1
    for index, name, action, _, _, _ in ROWS:
        if index != page:
            show_page(p, desktop, index, name)
            page = index
        drive(p, desktop, name, action)
    desktop.screenshot(os.path.join(artefacts, "02-changed.png"))
    p.click(button_in(p, "QPreferencesDialog", "OK"))
    # A busy program closes the dialog and writes the file late.
    until(lambda: not p.title(TITLE), "the dialog stayed open after OK")

    def written():
        ini = read_ini(conf)
        return all(ini.get(section, key, fallback=None) == value for _, _, _, section, key, value in ROWS)
    try:
        until(written, "the file does not hold every changed value", timeout=30)
    except Failure:
        pass
    ini = read_ini(conf)
    for _, name, _, section, key, value in ROWS:
        got = ini.get(section, key, fallback=None)
        check(got == value, "%s: the file holds %r under [%s] %s, not %r" % (name, got, section, key, value))
    print("the file holds every changed value")

    # 2. An ftp address is refused with its message; nothing is written.
    before = file_bytes(conf)
    open_preferences(p, desktop)
    show_page(p, desktop, 6, "Services/updateCheckUrl")
    drive(p, desktop, "Services/updateCheckUrl", ("type", "ftp://x"))
    p.click(button_in(p, "QPreferencesDialog", "OK"))
    label = p.find(cls="QLabel", prefix="Update Check: \"ftp://x\" is not an http or https address", timeout=10)
    desktop.screenshot(os.path.join(artefacts, "03-refused.png"))
    p.click(button_in(p, "QMessageBox", "OK"))
    time.sleep(0.5)
    check(p.title(TITLE), "the dialog closed after the refusal")
    # 3. Cancel: the file stays byte-identical.
    show_page(p, desktop, 0, "General/undoLimit")
    drive(p, desktop, "General/undoLimit", ("type", "7"))
    p.click(button_in(p, "QPreferencesDialog", "Cancel"))
    time.sleep(1.0)
    check(file_bytes(conf) == before, "Cancel changed the settings file")
    print("refused address and Cancel wrote nothing (%s)" % label["text"][:40])

    # 4. The next start shows the values.
    p.menu("File", "Exit")
    status = p.wait_exit(60, os.path.join(artefacts, "exit-stuck-1.png"))
    check(status == 0, "the program did not end with status 0 but %s" % status)
    p = start(desktop, program, probe, os.path.join(artefacts, "second-run.log"))
    open_preferences(p, desktop)
    page = -1
    for index, name, action, _, _, value in ROWS:
        if index != page:
            show_page(p, desktop, index, name)
            page = index
        w = p.find(name=name)
        if action[0] == "click":
            check(checked(p, name), "%s is not checked after the restart" % name)
        elif action[0] == "type":
            check(inner_text(p, w) == action[1], "%s shows %r after the restart" % (name, inner_text(p, w)))
        else:
            check(w["text"] == COMBO_TEXT[name], "%s shows %r after the restart" % (name, w["text"]))
    desktop.screenshot(os.path.join(artefacts, "04-restarted.png"))
    p.click(button_in(p, "QPreferencesDialog", "Cancel"))
    time.sleep(0.5)

    # 5. Past the welcome page, Reset All Settings closes a palette window
    # the person opened and puts the layout's own windows back at once.
    parent = os.path.join(scratch, "projects")
    os.makedirs(parent, exist_ok=True)
    new_project(p, desktop, parent)
    layout_windows = len(palettes_settled(p))
    # A click that missed its window lands on the panel strip and changes
    # the project; File > Exit would then ask to save it.
    check("*" not in p.title("Story.qmz"), "the new project is changed already: %s" % p.title("Story.qmz"))
    p.menu("Window", "Undo History")
    check(len(palettes_once(p, layout_windows + 1)) == layout_windows + 1,
          "Window > Undo History opened no palette window")
    open_preferences(p, desktop)
    p.click(p.find(name="resetAllSettingsPushButton"))
    p.click(button_in(p, "QMessageBox", "Reset"))
    time.sleep(1.5)
    p.click(button_in(p, "QPreferencesDialog", "Cancel"))
    shown = [w["text"] for w in palettes_once(p, layout_windows)]
    desktop.screenshot(os.path.join(artefacts, "05-reset.png"))
    check(len(shown) == layout_windows, "after Reset All Settings the palette windows are %s, %d expected"
          % (shown, layout_windows))
    print("Reset All Settings closed the opened palette and kept the layout's %d windows" % layout_windows)
    p.menu("File", "Exit")
    status = p.wait_exit(60, os.path.join(artefacts, "exit-stuck-2.png"))
    check(status == 0, "the program did not end with status 0 the second time but %s" % status)


def main():
    program, artefacts = sys.argv[1:3]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-prefs-e2e.", lambda desktop, scratch: run(desktop, program, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
