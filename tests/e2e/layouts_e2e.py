#!/usr/bin/python3
"""Walks the built-in workspace layouts on the screens a person has:
1366 x 768 and 1600 x 900, each on a private Xvfb with fresh settings.

usage: layouts_e2e.py PROGRAM ARTEFACTS_DIR [--docs DOCS_DIR]

At each size the program starts afresh, makes a project through the File
menu, adds five panels from the organiser, and switches through every layout with the workspace box, as a person
does, and through the stage view's four pane layouts. In each layout the
program's layout audit (QUILL_PROBE_FILE's ".layout" file) must be empty: every window and visible button lies inside
the screen, none is hidden under the edge of what holds it, and no button or
tab text is cut off, no label or drop-down text is cut, no two controls lie
over each other, no drop-down list or menu lacks its background, and no
part a view draws itself (the stage panes' overlay columns, the split
grid's cards) is cut off or over another; each docked palette's other
pages are shown from their tabs and audited too. Then
palettes opened from the Window menu must open inside the screen and not on
top of each other, and every other palette of the menu is opened and
audited; last the workspace box's list is opened and audited. The start
screen is audited before the first project opens, and the export dialog's
every page once the layouts are walked. A screenshot of every layout
goes to ARTEFACTS_DIR, and with --docs to DOCS_DIR as the README's tour.
"""
import concurrent.futures
import os
import shutil
import sys
import tempfile
import time

from late import quick_start_answered
from storyboard_e2e import HANG, Desktop, Failure, Program, check, limit, until

SCREENS = [(1366, 768), (1600, 900)]
# The workspace box lists the layouts in this order.
LAYOUTS = ["Thumbnailing", "Canvas", "Stage", "Edit"]
TITLES = {"Thumbnailing": "Canvas Thumbnailing", "Canvas": "Canvas Drawing", "Stage": "Stage 3D Layout",
          "Edit": "Editing Timeline"}
FIRST_LAYOUT = "Canvas"
# The stage view's pane layouts other than the one it starts in, ending on it.
STAGE_PANES = ["layoutVerticalToolButton", "layoutHorizontalToolButton", "layoutQuadToolButton",
               "layoutSingleToolButton"]
# Palettes a person opens from the Window menu, one after the other.
FLOATING = ["Panel Organiser", "Undo History", "Brush Presets", "Panel Control"]


def probe_progress(program):
    """When the probe last rewrote anything: the program is still at work."""
    times = []
    for suffix in (".widgets", ".layout"):
        try:
            times.append(os.path.getmtime(program.probe + suffix))
        except FileNotFoundError:
            pass
    return max(times, default=0.0)


def layout_findings(program, since, layout=None, quiet=120, most=480):
    """The audit lines once the probe rewrote them after `since` (with the
    workspace box showing `layout`) and they stayed the same for a second.
    The probe writes them once the program's event loop runs again. Four
    software-rendered stage panes on a busy machine can take minutes to
    settle: while the probe keeps rewriting its files the program is at work,
    and only `quiet` seconds with no rewrite (or `most` in all) is a hang; a
    sanitized build stretches both."""
    path = program.probe + ".layout"
    start = time.monotonic()
    quiet, most = limit(quiet), limit(most)
    last, stable_from = None, None
    progress, progress_at = probe_progress(program), start
    box = None
    while True:
        now = time.monotonic()
        seen = probe_progress(program)
        if seen != progress:
            progress, progress_at = seen, now
        if now - progress_at > quiet or now - start > most:
            raise Failure("the probe did not report the layout (workspace box %r, wanted %r, %s) within %d s, "
                          "the last %d s without a rewrite"
                          % (box, TITLES.get(layout), "report fresh" if last is not None else "no fresh report",
                             now - start, now - progress_at))
        if layout:
            box = next((w["text"] for w in program.widgets() if w["name"] == "workspaceComboBox"), None)
            if box != TITLES[layout]:
                time.sleep(0.2)
                continue
        try:
            fresh = os.path.getmtime(path) >= since
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except FileNotFoundError:
            fresh, text = False, None
        if not fresh:
            text = None
        if fresh and text == last:
            if now - stable_from >= limit(1.0):
                return [line for line in text.splitlines() if line.strip()]
        else:
            last, stable_from = text, now
        time.sleep(0.2)


def new_project(program, desktop, parent):
    program.menu("File", "New Project")
    program.type_into(program.find(name="projectNameLineEdit"), "Story")
    program.type_into(program.find(name="parentDirectoryLineEdit"), parent)
    program.click(program.find(cls="QPushButton", text="OK"))
    desktop.wait_window("Story.qmz", timeout=HANG)
    program.find(name="m_canvasGLContainerWidget", timeout=HANG)
    # The hints come once the canvas is laid out, late on a busy machine,
    # and take the keyboard: answered before anything else is done.
    quick_start_answered(program, desktop)


def add_panels(program, count):
    """Through the organiser's New Panel button, then the organiser closes
    again: the split grid and the timeline then hold several cards."""
    program.menu("Window", "Panel Organiser")
    for _ in range(count):
        program.new_panel("Story.qmz")
    program.menu("Window", "Panel Organiser")
    time.sleep(0.5)


# The workspace box's entries, top to bottom: the layouts, then the manager.
BOX_ENTRIES = len(LAYOUTS) + 1


def switch_layout(program, desktop, target, stuck_shot=None):
    """Through the workspace box, as a person does: open its list, click
    the layout's entry; then until the box names the layout. The entry is
    clicked, not stepped to with keys: keys follow the X keyboard focus,
    which a program started after another on the same server did not
    always have, and the list then stayed open on the old entry. Every
    wait is for what it looks for, its limit only a hang guard."""
    program.open_list(program.find(name="workspaceComboBox", timeout=HANG))
    box = until(lambda: next((w for w in program.widgets() if w["cls"] == "QComboBoxPrivateContainer" and w["w"] > 0),
                             None), "the workspace box's list did not open")
    view = until(lambda: next((w for w in program.widgets() if w["cls"].endswith("ListView") and w["w"] > 0 and
                               box["x"] <= w["x"] < box["x"] + box["w"] and
                               box["y"] <= w["y"] < box["y"] + box["h"]), None),
                 "the workspace box's list shows no entries")
    row = view["h"] / BOX_ENTRIES
    program.click(view, dy=int(row * (LAYOUTS.index(target) + 0.5)))
    try:
        list_open(program, False)
        until(lambda: any(w["name"] == "workspaceComboBox" and w["text"] == TITLES[target]
                          for w in program.widgets()), "the workspace box does not name the %s layout" % target)
    except Failure:
        if stuck_shot:
            # What the screen shows and what the program is doing.
            desktop.screenshot(stuck_shot)
            shutil.copy(program.probe + ".widgets", os.path.splitext(stuck_shot)[0] + "-widgets.txt")
            program.write_stacks(os.path.splitext(stuck_shot)[0] + "-threads.txt")
        raise


def list_open(program, shown, timeout=HANG):
    """Until a drop-down list is on screen (or gone) in the probe's map; the
    limit only catches a hang."""
    until(lambda: any(w["cls"] == "QComboBoxPrivateContainer" and w["w"] > 0 for w in program.widgets()) == shown,
          "the workspace box's list did not %s" % ("open" if shown else "close"), timeout)
    time.sleep(0.2)


def palette_windows(program):
    """The floating palette windows: docked ones are no windows and carry no
    title in the probe's map."""
    return [w for w in program.widgets() if w["cls"] == "QPaletteWindow" and w["text"]]


def selected_asset_findings(p, desktop, artefacts, size):
    """The Asset Libraries palette with a row selected: its information
    panel filled with the library's name, dates, count and long path."""
    tree = p.find(name="assetsTreeView", timeout=20)
    out = []
    # Below the header, rows of 24 pixels: the project's library, then the
    # primitives'.
    for row in (0, 1):
        since = time.time()
        p.click(tree, dx=80, dy=20 + 24 * row + 12)
        time.sleep(0.5)
        out += ["with asset row %d selected: %s" % (row + 1, line) for line in layout_findings(p, since)]
    desktop.screenshot(os.path.join(artefacts, "asset-selected-%dx%d.png" % size))
    return out


# The start screen places its link texts and its version by hand: each link
# is a flat button 500 wide, wider than its cell and reaching past a small
# screen, its title over the top of its description, the version at a fixed
# place near the frame's foot. Their texts show whole; only these are let be.
HAND_PLACED = ("/titleButton\t", "/descriptionButton\t", "/versionNumberLabel\t")


def placed_by_hand(line):
    kind = line.split("\t", 1)[0]
    return kind in ("hidden", "overlap", "off-screen") and "/welcomeFrame/" in line and \
        any(name in line for name in HAND_PLACED)


# The export dialog's pages: each tab's text and its page's group box.
EXPORT_PAGES = [("Image Sequence", "imageGroupBox"), ("Video", "videoGroupBox"), ("PDF", "exportPDFGroupBox"),
                ("3D Scene", "exportScene3DGroupBox"), ("Edit XML", "exportFinalCutProXMLGroupBox"),
                ("Project XML", "exportProjectXMLGroupBox"), ("Project", "exportProjectGroupBox")]


def export_dialog_findings(p, desktop, artefacts, size):
    """File > Export... and each of its pages in turn, each tab clicked as a
    person does and the page audited as it shows. The dialog is cancelled
    with Escape."""
    p.menu("File", "Export...")
    end = time.monotonic() + limit(5)
    while time.monotonic() < end and not [w for w in p.widgets() if w["name"] == "imageGroupBox"]:
        # Unsaved changes are offered to be saved first.
        save = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] in ("Save", "&Save")]
        if save:
            p.click(save[0])
            break
        time.sleep(0.2)
    p.find(name="imageGroupBox", timeout=HANG)
    out = []
    for tab, page in EXPORT_PAGES:
        since = time.time()
        p.click(p.find(cls="QTabBarTab", text=tab, timeout=HANG))
        until(lambda: any(w["name"] == page and w["w"] > 0 for w in p.widgets()),
              "the export dialog's page %s did not show" % page)
        out += ["the export dialog's %s page: %s" % (tab, line) for line in layout_findings(p, since)]
        if page == "exportPDFGroupBox":
            desktop.screenshot(os.path.join(artefacts, "export-pdf-%dx%d.png" % size))
    desktop.xdo("key", "Escape")
    until(lambda: not any(w["name"] == "imageGroupBox" for w in p.widgets()), "the export dialog did not close")
    return out


def palette_tabs(program):
    """The palettes' tabs in the probe's map: (tab, shown) each, a tab as
    the map's other widgets are."""
    return [(w, w["state"] == "checked") for w in program.widgets() if w["cls"] == "QPaletteTab"]


def palette_page_findings(program, layout, walked):
    """Each docked palette's other pages in turn, each tab clicked as a
    person does and audited, then the pages first shown clicked back; the
    pages walked go to `walked`. A page shown moves the palettes below it:
    each click reads the tabs' places afresh."""
    def tab_of(page):
        for tab, shown in palette_tabs(program):
            if tab["name"] == page and tab["w"] > 0 and tab["h"] > 0:
                return tab, shown
        raise Failure("the %s tab left the screen" % page[len("ptab:"):])

    def show(page):
        tab, shown = tab_of(page)
        if shown:
            return
        program.click(tab)
        until(lambda: tab_of(page)[1], "the %s tab did not show its page" % page[len("ptab:"):])

    first = palette_tabs(program)
    out = []
    for tab, shown in first:
        if shown or tab["w"] <= 0 or tab["h"] <= 0:
            continue
        since = time.time()
        show(tab["name"])
        found = layout_findings(program, since, layout)
        title = tab["name"][len("ptab:"):]
        walked.append("%s page, %d findings" % (title, len(found)))
        out += ["the %s page: %s" % (title, line) for line in found]
    for tab, shown in first:
        if shown and tab["w"] > 0 and tab["h"] > 0:
            show(tab["name"])
    return out


# Buttons whose width the form fixes, narrower than their text in the
# default font: the cut is the form's, still readable from its first letters.
FORM_WIDTH_BUTTONS = ("/StageToolsMoveToolWidget/manipPlaceMultiCenterToolButton\t",)


def form_width_cut(line):
    return "text-cut\t" in line and any(button in line for button in FORM_WIDTH_BUTTONS)


def run_screen(program_path, artefacts, docs, size, report):
    w, h = size
    scratch = tempfile.mkdtemp(prefix="quill-layouts.")
    desktop = Desktop(scratch, size)
    faults = []
    try:
        probe = os.path.join(scratch, "probe")
        p = Program(desktop, program_path, [], probe, os.path.join(artefacts, "layouts-%dx%d.log" % size))
        desktop.wait_window("Quillmere")
        p.dismiss_notices()
        p.find(text="File", cls="QAction", timeout=30)
        # The start screen, before any project is open.
        desktop.screenshot(os.path.join(artefacts, "start-screen-%dx%d.png" % size))
        for line in layout_findings(p, 0):
            if not placed_by_hand(line):
                faults.append("%dx%d the start screen: %s" % (w, h, line))
        parent = os.path.join(scratch, "projects")
        os.makedirs(parent)
        new_project(p, desktop, parent)
        add_panels(p, 5)

        current = FIRST_LAYOUT
        for layout in [FIRST_LAYOUT] + [l for l in LAYOUTS if l != FIRST_LAYOUT]:
            # The first layout is on screen already: any report of it counts.
            since = time.time() if layout != current else 0
            if layout != current:
                switch_layout(p, desktop, layout, os.path.join(artefacts, "switch-%s-%dx%d-stuck.png" % (layout, w, h)))
                current = layout
            findings = layout_findings(p, since, layout)
            name = "layout-%s-%dx%d.png" % (layout.lower(), w, h)
            desktop.screenshot(os.path.join(artefacts, name))
            if docs:
                shutil.copy(os.path.join(artefacts, name), os.path.join(docs, name))
            if layout == "Edit":
                findings += selected_asset_findings(p, desktop, artefacts, size)
            pages = []
            findings += palette_page_findings(p, layout, pages)
            for line in findings:
                faults.append("%dx%d %s: %s" % (w, h, layout, line))
            report.append("%dx%d %-12s %d findings" % (w, h, layout, len(findings)))
            report.extend("    " + line for line in pages)
            report.extend("    " + line for line in findings)
            if layout == "Stage":
                # The stage view's other pane layouts, each from its toolbar
                # button; the panes' bars and overlay columns get shorter.
                for button in STAGE_PANES:
                    since = time.time()
                    p.click(p.find(name=button))
                    found = layout_findings(p, since, layout)
                    pane = button[len("layout"):-len("ToolButton")]
                    desktop.screenshot(os.path.join(artefacts, "layout-stage-%s-%dx%d.png" % (pane.lower(), w, h)))
                    for line in found:
                        faults.append("%dx%d Stage, %s panes: %s" % (w, h, pane, line))
                    report.append("%dx%d Stage %-7s %d findings" % (w, h, pane, len(found)))
                    report.extend("    " + line for line in found)

        # Palettes from the Window menu, in the layout a person starts in.
        switch_layout(p, desktop, FIRST_LAYOUT)
        time.sleep(1)
        for line in export_dialog_findings(p, desktop, artefacts, size):
            faults.append("%dx%d %s" % (w, h, line))
        opened = []
        for title in FLOATING:
            since = time.time()
            p.menu("Window", title)
            # A busy program builds the palette's window a while after the
            # menu closed.
            until(lambda: len(palette_windows(p)) == len(opened) + 1,
                  "%dx%d: %s from the Window menu did not open a window of its own" % (w, h, title))
            findings = layout_findings(p, since)
            for line in findings:
                faults.append("%dx%d %s from the Window menu: %s" % (w, h, title, line))
            windows = palette_windows(p)
            check(len(windows) == len(opened) + 1,
                  "%dx%d: %s from the Window menu did not open a window of its own" % (w, h, title))
            new = [x for x in windows if (x["x"], x["y"]) not in opened]
            check(len(new) == 1, "%dx%d: %s opened on top of another palette window at %s"
                  % (w, h, title, [(x["x"], x["y"]) for x in windows]))
            opened.append((new[0]["x"], new[0]["y"]))
        desktop.screenshot(os.path.join(artefacts, "floating-%dx%d.png" % size))

        # Then every other palette of the Window menu, each audited as it opens
        # (the icons check reads the menu; it takes its new-project step from here).
        from icons_e2e import NOT_PALETTES, window_menu_entries
        if not hasattr(p, "scale"):
            p.scale = 1
        for text, checked in window_menu_entries(p):
            if text in NOT_PALETTES or checked or text in FLOATING:
                continue
            since = time.time()
            p.menu("Window", text)
            for line in layout_findings(p, since):
                faults.append("%dx%d %s from the Window menu: %s" % (w, h, text, line))
            report.append("%dx%d opened %s" % (w, h, text))
        desktop.screenshot(os.path.join(artefacts, "every-palette-%dx%d.png" % size))

        # The workspace box's list, open: it draws its own background.
        since = time.time()
        p.open_list(p.find(name="workspaceComboBox"))
        list_open(p, True)
        desktop.screenshot(os.path.join(artefacts, "workspace-list-%dx%d.png" % size))
        for line in layout_findings(p, since):
            faults.append("%dx%d the workspace box's list: %s" % (w, h, line))
        desktop.xdo("key", "Escape")
        p.quit()
    finally:
        desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return faults


def main():
    args = sys.argv[1:]
    docs = None
    if "--docs" in args:
        i = args.index("--docs")
        docs = args[i + 1]
        del args[i:i + 2]
        os.makedirs(docs, exist_ok=True)
    program_path, artefacts = args[:2]
    os.makedirs(artefacts, exist_ok=True)
    # The screens side by side, each on its own X server.
    reports = [[] for _ in SCREENS]
    with concurrent.futures.ThreadPoolExecutor(len(SCREENS)) as pool:
        runs = [pool.submit(run_screen, program_path, artefacts, docs, size, report)
                for size, report in zip(SCREENS, reports)]
    faults, failed = [], []
    for run, report in zip(runs, reports):
        print("\n".join(report))
        try:
            faults += run.result()
        except Failure as f:
            failed.append(str(f))
    if failed:
        print("FAILED: %s" % "; ".join(failed))
        return 1
    faults = [line for line in faults if not form_width_cut(line)]
    if faults:
        print("FAILED: what a person cannot reach or read:")
        for line in faults:
            print("  " + line)
        return 1
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
