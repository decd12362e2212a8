#!/usr/bin/python3
"""The first start as a person meets it, on a private Xvfb with fresh
settings.

usage: welcome_e2e.py PROGRAM ARTEFACTS_DIR

A first start shows the welcome wizard before the main window: its three
pages are clicked through with Don't Show Again ticked and Done. The window
then shows the start screen, and the next start goes straight to it; Help >
Introduction Window... shows the wizard again. A new project's first canvas
view brings the quick start hints once, and Help > Quick Start Hints
Window... brings them back.
"""
import configparser
import os
import sys
import time

from storyboard_e2e import Program, check, run_on_desktop, until

WIZARD = "Welcome to 'Quillmere'"
HINTS = "'Quillmere' Quick Start Hints"


def settings(desktop):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read(os.path.join(desktop.env["XDG_CONFIG_HOME"], "Quillmere", "Quillmere.conf"), encoding="utf-8")
    return parser


def visible(desktop, title):
    out = desktop.xdo("search", "--onlyvisible", "--name", "^%s$" % title, check_rc=False)
    return bool(out.strip())


def press(p, desktop, w):
    """Clicks a button where the pointer may already be: xdotool's synced
    move waits for a motion that never comes when the pointer is there."""
    desktop.xdo("mousemove", 0, 0)
    p.click(w)


def click_through_wizard(p, desktop, artefacts, shot_name):
    desktop.wait_window("^%s$" % WIZARD, timeout=60)
    for page in ("1 / 3", "2 / 3"):
        check(p.find(name="pageNumberLabel", timeout=15)["text"] == page, "the wizard does not read %s" % page)
        press(p, desktop, p.find(name="nextPushButton"))
    check(p.find(name="pageNumberLabel", text="3 / 3", timeout=15) is not None, "the wizard has no third page")
    desktop.screenshot(os.path.join(artefacts, shot_name))
    box = p.find(name="dontShowCheckBox")
    if not p.checked(box):
        p.click(box, dx=8)
    # The map shows the tick once the program has taken the click.
    until(lambda: p.checked(p.find(name="dontShowCheckBox")), "Don't Show Again is not ticked")
    press(p, desktop, p.find(name="donePushButton"))


def run(desktop, program, artefacts, scratch):
    probe = os.path.join(scratch, "probe")
    t0 = time.monotonic()

    # 1. The first start: the wizard comes before the main window.
    p = Program(desktop, program, [], probe, os.path.join(artefacts, "first-run.log"))
    desktop.wait_window("^%s$" % WIZARD, timeout=60)
    check(not visible(desktop, "Welcome - Quillmere"), "the main window showed before the wizard was answered")
    click_through_wizard(p, desktop, artefacts, "01-wizard-last-page.png")
    desktop.wait_window("^Welcome - Quillmere$", timeout=60)
    p.find(name="newProjectPushButton", timeout=30)
    desktop.screenshot(os.path.join(artefacts, "02-start-screen.png"))
    # The settings file is written once the program's event loop gets to it.
    until(lambda: settings(desktop).get("UI", "welecomeWizardViewed-080000", fallback="") == "true",
          "Done with the box ticked did not store it")

    # 2. A new project: its first canvas view brings the hints, once.
    p.menu("File", "New Project")
    p.type_into(p.find(name="projectNameLineEdit"), "Hints")
    p.type_into(p.find(name="parentDirectoryLineEdit"), os.path.join(scratch, "projects"))
    os.makedirs(os.path.join(scratch, "projects"), exist_ok=True)
    p.click(p.find(cls="QPushButton", text="OK"))
    desktop.wait_window("^%s$" % HINTS, timeout=60)
    desktop.screenshot(os.path.join(artefacts, "03-quick-start-hints.png"))
    check(p.find(name="pageNumberLabel", text="1 / 4") is not None, "the hints do not start on page 1")
    press(p, desktop, p.find(name="donePushButton"))
    # The program busy with the new project's first view hides them late.
    until(lambda: not visible(desktop, HINTS), "Done did not hide the hints")
    p.menu("Help", "Quick Start Hints Window...")
    desktop.wait_window("^%s$" % HINTS, timeout=30)
    press(p, desktop, p.find(name="donePushButton"))
    p.menu("File", "Exit")
    check(p.wait_exit(60) == 0, "the program did not end with status 0")

    # 3. The next start goes straight to the window; the Help menu shows the
    # wizard all the same.
    p = Program(desktop, program, [], probe, os.path.join(artefacts, "second-run.log"))
    desktop.wait_window("^Welcome - Quillmere$", timeout=60)
    check(not visible(desktop, WIZARD), "the wizard came again although it was ticked")
    check(not visible(desktop, HINTS), "the hints came again without a canvas view")
    p.menu("Help", "Introduction Window...")
    click_through_wizard(p, desktop, artefacts, "04-wizard-from-help.png")
    until(lambda: not visible(desktop, WIZARD), "Done did not close the wizard")
    p.menu("File", "Exit")
    check(p.wait_exit(60) == 0, "the program did not end with status 0 the second time")
    print("first start to the second exit: %.1f s" % (time.monotonic() - t0))


def main():
    program, artefacts = sys.argv[1:3]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-welcome-e2e.", lambda desktop, scratch: run(desktop, program, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
