#!/usr/bin/python3
"""Faults a person met while using the program, driven again as a person
drives it: real X input through xdotool on a private Xvfb.

1. A project saved with its asset libraries expanded opens, and the
   workspace box switches to Editing Timeline: the program keeps answering
   (its window map is rewritten, the box names the layout). There the
   ripple tool drags the first panel's end, and the cells move at once.
   A click on a panel not shown yet leaves no "Loading..." on the canvas;
   a press on an asset row opens no editor as if it were renamed.
2. A stroke, a new panel with a stroke, then File > Export...: Save at the
   question saves, and the export then goes on with the dialog's choices
   and writes every panel's picture.
3. Another stroke, and Panel Information renames the panel: one question,
   the file renamed, nothing asked at the next click.
4. The project's folder is removed from outside while it is open; a stroke
   and Ctrl+S straight after it then bring a box that says the folder no longer exists and
   which panels only the folder held, and "Re-create Folder" writes the
   folder again (the project file, the Assets and waste bin folders, every
   drawn panel with its stage) and names the panels it could not write; the
   project file names only the panels written, and the next Ctrl+S names
   the lost panels again.
5. In the panel organiser a card is dragged elsewhere; the first click
   after it makes the clicked panel current, and Remove takes that one.
6. Import > Edit XML Panel Track... cancelled at its file dialog leaves the
   start screen with the menus a fresh start offers.

usage: use_faults_e2e.py PROGRAM TOOL ARTEFACTS_DIR
"""
import os
import shutil
import subprocess
import sys
import time
import wave

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import Failure, Program, check, line, organiser_cards, run_on_desktop, until  # noqa: E402
from layouts_e2e import switch_layout  # noqa: E402


def shot(desktop, artefacts, name):
    desktop.screenshot(os.path.join(artefacts, name + ".png"))


def quit_program(p, desktop, artefacts, title):
    """File > Exit, leaving unsaved changes unsaved; fails unless the program
    ends with status 0."""
    p.quit(stuck_shot=os.path.join(artefacts, "stuck.png"))


def expanded_library_and_layout_switch(desktop, binary, tool, artefacts, scratch):
    folder = os.path.join(scratch, "projects", "Story_One")
    r = subprocess.run([tool, "make-expanded-assets-project", folder, "Story_One", "9"], capture_output=True,
                       text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    assets = os.path.join(folder, "Assets")
    Image.new("RGBA", (64, 48), (230, 20, 20, 255)).save(os.path.join(assets, "red.png"))
    Image.new("RGBA", (32, 32), (20, 20, 230, 255)).save(os.path.join(assets, "Sounds", "cover.png"))
    with wave.open(os.path.join(assets, "Sounds", "tone.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(b"\x00\x10" * 8000)
    p = Program(desktop, binary, [os.path.join(folder, "Story_One.qmz")], os.path.join(scratch, "probe-hang"),
                os.path.join(artefacts, "hang-program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    desktop.wait_window("Story_One.qmz", timeout=90)
    p.dismiss_notices()
    p.find(name="workspaceComboBox", timeout=30)
    shot(desktop, artefacts, "01-hang-project-open")
    switch_layout(p, desktop, "Edit")
    time.sleep(1.0)
    # A hung program no longer rewrites its window map: the box's new text
    # never shows there, nor does the timeline's area.
    try:
        p.find(name="workspaceComboBox", text="Editing Timeline", timeout=60)
    except Failure:
        shot(desktop, artefacts, "02-hang-stuck")
        p.proc.kill()
        raise Failure("the program stopped answering after the switch to Editing Timeline")
    p.dismiss_notices()
    shot(desktop, artefacts, "02-editing-timeline")
    check(p.proc.poll() is None, "the program ended after the switch")
    ripple_drag_redraws(p, desktop, artefacts)
    loading_badge_goes(p, desktop, artefacts)
    asset_row_press_starts_nothing(p, desktop, artefacts)
    quit_program(p, desktop, artefacts, "Story_One.qmz")


def cell_edges(img, area, y):
    """Columns of the panel row where the picture changes sharply."""
    edges = []
    for x in range(area["x"] + 100, area["x"] + min(area["w"], 700)):
        a, b = img.getpixel((x - 1, y))[:3], img.getpixel((x, y))[:3]
        if sum(abs(i - j) for i, j in zip(a, b)) > 90:
            edges.append(x)
    return edges


def near(edges, x):
    return any(abs(e - x) <= 3 for e in edges)


def ripple_drag_redraws(p, desktop, artefacts):
    """The project plays every panel at the fixed interval; the ripple tool
    drags the first panel's end 20 pixels on, and the cells show it at once,
    while the button is held and after the release."""
    area = p.find(name="panelTimelineArea", timeout=20)
    y = area["y"] + 70
    before = cell_edges(desktop.screenshot(os.path.join(artefacts, "02a-timeline.png")), area, y)
    check(before, "the timeline shows no panel cells")
    first = before[0]
    ends = [e for e in before if e > first + 20]
    check(ends, "the first panel's end is not on screen: %r" % before)
    end = ends[0]
    p.click(p.find(name="timelineRippleToolButton"))
    desktop.xdo("mousemove", end, y)
    time.sleep(0.2)
    desktop.xdo("mousedown", 1)
    for dx in (4, 8, 12, 16, 20):
        desktop.xdo("mousemove", "--sync", end + dx, y)
        time.sleep(0.05)
    time.sleep(0.5)
    held = cell_edges(desktop.screenshot(os.path.join(artefacts, "02b-ripple-held.png")), area, y)
    desktop.xdo("mouseup", 1)
    time.sleep(0.8)
    after = cell_edges(desktop.screenshot(os.path.join(artefacts, "02c-ripple-released.png")), area, y)
    check(near(held, end + 20), "while dragged the end does not follow: %r (was %d)" % (held, end))
    check(near(after, end + 20) and not near(after, end), "after the drag the cells show the old end: %r" % after)



def badge_transitions(img, view):
    """Sharp changes along the rows of the canvas view's lower left corner,
    where the "Loading..." badge sits: its text makes many, the paper, the
    exterior and a guide line a few."""
    count = 0
    for y in range(view["y"] + view["h"] - 26, view["y"] + view["h"] - 4, 2):
        row = [img.getpixel((x, y))[:3] for x in range(view["x"] + 2, view["x"] + 104)]
        count = max(count, sum(1 for a, b in zip(row, row[1:]) if sum(abs(i - j) for i, j in zip(a, b)) > 150))
    return count


def loading_badge_goes(p, desktop, artefacts):
    """A click on a panel the Editing Timeline has not shown: the canvas view
    shows its picture, and no "Loading..." badge stays over it."""
    area = p.find(name="panelTimelineArea", timeout=20)
    y = area["y"] + 70
    edges = cell_edges(desktop.screenshot(os.path.join(artefacts, "02d-timeline.png")), area, y)
    check(len(edges) >= 2, "the timeline shows no panel cells: %r" % edges)
    # The first panel is now 20 pixels longer than the others: the third
    # panel's middle lies two and a half old lengths past its end.
    first, end = edges[0], [e for e in edges if e > edges[0] + 20][0]
    x = end + (end - 20 - first) * 3 // 2
    check(x < area["x"] + area["w"] - 10, "the third panel is not on screen")
    # The ripple tool moves ends; the cursor tool selects.
    p.click(p.find(name="timelineCursorToolButton"))
    p.move_to(x, y)
    desktop.xdo("click", 1)
    view = p.find(name="m_canvasGLContainerWidget", timeout=20)
    time.sleep(4.0)
    check("Panel 3" in p.title("Story_One"), "the click did not make panel 3 current: %r" % p.title("Story_One"))
    shot = desktop.screenshot(os.path.join(artefacts, "02e-other-panel.png"))
    check(badge_transitions(shot, view) < 8, "the canvas view still says Loading... four seconds after the click")


def asset_row_press_starts_nothing(p, desktop, artefacts):
    """A double click on the project's library row, as a person opens it,
    then a press held on it as a drag starts, released without a drag: the
    row is selected, and no editor opens over it as if it were renamed (the
    focus frame a pressed row wears is the tree's own)."""
    tree = p.find(name="assetsTreeView", timeout=20)
    # Below the header the first row: the project's library.
    x, y = tree["x"] + 80, tree["y"] + 20 + 12
    p.move_to(x, y)
    desktop.xdo("click", "--repeat", 2, "--delay", 80, 1)
    time.sleep(0.8)
    desktop.xdo("mousedown", 1)
    time.sleep(0.6)
    desktop.xdo("mousemove", x + 3, y + 1)
    time.sleep(0.3)
    desktop.xdo("mouseup", 1)
    time.sleep(1.0)
    desktop.screenshot(os.path.join(artefacts, "02f-asset-pressed.png"))

    def inside(w):
        return tree["x"] <= w["x"] < tree["x"] + tree["w"] and tree["y"] <= w["y"] < tree["y"] + tree["h"]

    # The window map is rewritten once the release has been handled.
    time.sleep(0.5)
    widgets = p.widgets()
    editors = [w for w in widgets if "LineEdit" in w["cls"] and inside(w)]
    check(not editors, "the pressed asset row opened an editor as if it were being renamed: %r" % editors)
    chosen = [w for w in widgets if w["cls"] == "QTreeViewRow" and w["state"] == "checked" and inside(w)
              and w["y"] <= y < w["y"] + w["h"]]
    check(chosen, "the pressed asset row is not selected")


def open_made_project(desktop, binary, tool, artefacts, scratch, name, panels, tag):
    """A project of blank panels made by the tool, opened by the program
    named on its command line: (program, folder, project file)."""
    folder = os.path.join(scratch, "projects", name)
    r = subprocess.run([tool, "make-project", folder, name, str(panels), "320", "240"], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    project_file = os.path.join(folder, name + ".qmz")
    p = Program(desktop, binary, [project_file], os.path.join(scratch, "probe-" + tag),
                os.path.join(artefacts, tag + "-program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    desktop.wait_window(name + ".qmz", timeout=90)
    p.dismiss_notices()
    return p, folder, project_file


def deleted_folder_then_save(desktop, binary, tool, artefacts, scratch):
    p, folder, project_file = open_made_project(desktop, binary, tool, artefacts, scratch, "Story", 2, "gone")
    view = p.find(name="m_canvasGLContainerWidget", timeout=30)
    time.sleep(1.0)
    cx, cy = view["x"] + view["w"] // 2, view["y"] + view["h"] // 2
    p.drag(line((cx - 60, cy - 20), (cx + 60, cy + 20)))
    panels = os.path.join(folder, "Panels")
    before = {n: os.path.getmtime(os.path.join(panels, n)) for n in os.listdir(panels) if n.endswith(".qmn")}
    # A new panel, never saved, with a stroke of its own: the question then
    # covers a panel no file holds yet.
    desktop.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync")
    desktop.xdo("key", "ctrl+n")
    time.sleep(1.5)
    p.drag(line((cx - 50, cy + 10), (cx + 50, cy - 10)))
    export_after_save(p, desktop, artefacts, os.path.join(scratch, "exports"), 3)
    after = {n: os.path.getmtime(os.path.join(panels, n)) for n in os.listdir(panels) if n.endswith(".qmn")}
    check(any(after[n] != before.get(n) for n in after), "Save at the export's question saved the drawn panel")

    rename_once(p, desktop, artefacts, view, panels)
    # The export read the first two panels and let them go again; the
    # renamed one and a fourth, new and drawn on, are the two held.
    desktop.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync")
    desktop.xdo("key", "ctrl+n")
    time.sleep(1.5)
    p.drag(line((cx - 40, cy - 40), (cx + 40, cy - 30)))

    shutil.rmtree(folder)
    # The keys straight after the stroke: the canvas's own window has them,
    # and the window's shortcuts still answer.
    p.drag(line((cx - 60, cy + 30), (cx + 60, cy - 30)))
    desktop.xdo("key", "ctrl+s")
    recreate = p.find(cls="QPushButton", text="Re-create Folder", timeout=30)
    texts = " ".join(w["text"] for w in p.widgets() if w["cls"] == "QLabel")
    shot(desktop, artefacts, "07-folder-gone")
    check("no longer exists" in texts, "the save does not say the folder went: %r" % texts)
    # Panel 1 was never opened and Panel 2 was let go after the export: only
    # the folder held them. The two drawn on last are held whole, their
    # stages too.
    check("2 of 4 panels were only in the folder" in texts, "the box does not say what cannot come back: %r" % texts)
    check(p.find(cls="QPushButton", text="Save As...", timeout=5), "the box offers no Save As...")
    p.click(recreate)
    ok = p.find(cls="QPushButton", prefix="OK", timeout=30)
    texts = " ".join(w["text"] for w in p.widgets() if w["cls"] == "QLabel")
    shot(desktop, artefacts, "08-folder-recreated")
    check("2 of 4 panels were not saved" in texts, "the lost panels are not reported: %r" % texts)
    check("does not Exist" not in texts, "the report speaks the saver's words: %r" % texts)
    p.click(ok)
    time.sleep(1.0)
    check(os.path.exists(project_file), "the project file was written again")
    check(os.path.isdir(os.path.join(folder, "Assets")), "the Assets folder was made again")
    check(os.path.isdir(os.path.join(panels, "WasteBin")), "the waste bin folder was made again")
    # Both drawn panels, canvas and stage, and a project file naming them
    # and no panel without a file.
    r = subprocess.run([tool, "project-panels", project_file], capture_output=True, text=True)
    check(r.returncode == 0, "the re-created project was not read: " + r.stderr)
    listed = [l.split("=", 1)[1].split("\t") for l in r.stdout.splitlines() if l.startswith("panel=")]
    check(len(listed) == 2 and all(len(e) == 2 and os.path.exists(e[1]) for e in listed),
          "the project file names other panels than the two written: %r" % listed)
    check("Renamed Once" in [e[0] for e in listed], "the shown, drawn panel was not written: %r" % listed)
    for name, path in listed:
        r = subprocess.run([tool, "stage-record", path], capture_output=True, text=True)
        check(r.returncode == 0 and r.stdout.startswith("sha256="), "the stage of %r was not written: %s"
              % (name, r.stderr))
    # The next save names the lost panels again.
    desktop.xdo("search", "--onlyvisible", "--name", "Story.qmz", "windowfocus", "--sync")
    desktop.xdo("key", "ctrl+s")
    ok = p.find(cls="QPushButton", prefix="OK", timeout=30)
    texts = " ".join(w["text"] for w in p.widgets() if w["cls"] == "QLabel")
    shot(desktop, artefacts, "08b-saved-again")
    check("were not saved" in texts, "the next save says nothing of the lost panels: %r" % texts)
    p.click(ok)
    time.sleep(1.0)
    check(p.proc.poll() is None, "the program ended after the save")
    quit_program(p, desktop, artefacts, "Story.qmz")


def rename_once(p, desktop, artefacts, view, panels):
    """A stroke, then Panel Information renames the panel: Return asks once
    to save and rename, the file takes the new name, and a click elsewhere
    asks nothing more."""
    cx, cy = view["x"] + view["w"] // 2, view["y"] + view["h"] // 2
    p.drag(line((cx - 40, cy + 50), (cx + 40, cy + 60)))
    # The Window menu's entry closes a palette it shows, also one behind
    # another tab: a second choice brings it back in front.
    p.menu("Window", "Panel Information")
    try:
        field = p.find(name="nameLineEdit", timeout=10)
    except Failure:
        p.menu("Window", "Panel Information")
        field = p.find(name="nameLineEdit", timeout=20)
    p.click(field)
    p.wait_keyboard(field)
    desktop.xdo("key", "--clearmodifiers", "ctrl+a")
    desktop.xdo("type", "--delay", "20", "Renamed Once")
    desktop.xdo("key", "Return")
    ask = p.find(cls="QPushButton", text="Save and Rename", timeout=20)
    shot(desktop, artefacts, "06a-rename-asks")
    p.click(ask)
    end = time.monotonic() + 20
    while time.monotonic() < end and not os.path.exists(os.path.join(panels, "Renamed Once.qmn")):
        time.sleep(0.3)
    check(os.path.exists(os.path.join(panels, "Renamed Once.qmn")), "the panel file took the new name: %r"
          % os.listdir(panels))
    # The next click anywhere.
    p.click(p.find(name="workspaceComboBox"))
    desktop.xdo("key", "Escape")
    time.sleep(2.0)
    again = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] == "Save and Rename"]
    shot(desktop, artefacts, "06b-after-rename")
    check(not again, "the rename asked a second time")


def export_after_save(p, desktop, artefacts, out, panels):
    """File > Export... with changes unsaved: Save at the question, then
    the dialog's choices export every panel, the new one too."""
    os.makedirs(out, exist_ok=True)
    p.menu("File", "Export...")
    end = time.monotonic() + 20
    save = []
    while time.monotonic() < end and not save:
        save = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] in ("Save", "&Save")]
        time.sleep(0.2)
    check(save, "the export does not offer to save the unsaved stroke first")
    save = save[0]
    shot(desktop, artefacts, "03-export-save-first")
    p.click(save)
    group = p.find(name="imageGroupBox", timeout=30)
    p.click(group, dx=10, dy=10)
    for name, text in (("exportParentDirectoryLineEdit", out), ("exportDirectoryLineEdit", "Saved First")):
        field = p.find(name=name)
        p.click(field)
        p.wait_keyboard(field)
        desktop.xdo("key", "--clearmodifiers", "ctrl+a")
        desktop.xdo("key", "BackSpace")
        desktop.xdo("type", "--delay", "15", text)
    shot(desktop, artefacts, "04-export-dialog")
    p.click(p.find(cls="QPushButton", text="Export"))
    target = os.path.join(out, "Saved First")
    end = time.monotonic() + 120
    while time.monotonic() < end:
        ok = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK")]
        if ok:
            shot(desktop, artefacts, "05-export-report")
            p.click(ok[0])
        written = sorted(os.listdir(target)) if os.path.isdir(target) else []
        if len(written) >= panels and not [w for w in p.widgets() if w["name"] == "imageGroupBox"] and \
                not [w for w in p.widgets() if w["cls"] == "QProgressBarDialog"]:
            break
        time.sleep(0.3)
    written = sorted(os.listdir(target)) if os.path.isdir(target) else []
    shot(desktop, artefacts, "06-exported")
    check(len(written) >= panels, "the export after Save wrote the panels' pictures: %r" % written)


def bar_menus(p):
    """The menu bar's menus a person can open, left to right."""
    return [w["text"] for w in sorted((w for w in p.widgets() if w["cls"] == "QAction" and w["y"] < 120
                                       and w["w"] > 0 and w["h"] < 40), key=lambda w: w["x"])]


def xml_route_start_screen(desktop, binary, tool, artefacts, scratch):
    """Import > Edit XML Panel Track... closes the project for its file
    dialog; cancelled there, the start screen offers the menus a fresh
    start offers, not every menu of an open project."""
    folder = os.path.join(scratch, "projects", "Route")
    r = subprocess.run([tool, "make-project", folder, "Route", "2", "320", "240"], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    p = Program(desktop, binary, [], os.path.join(scratch, "probe-route"), os.path.join(artefacts, "route-program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    p.find(text="File", cls="QAction", timeout=30)
    time.sleep(1.0)
    fresh = bar_menus(p)
    p.quit(stuck_shot=os.path.join(artefacts, "stuck.png"))
    p = Program(desktop, binary, [os.path.join(folder, "Route.qmz")], os.path.join(scratch, "probe-route2"),
                os.path.join(artefacts, "route-program.log"))
    desktop.wait_window("Route.qmz", timeout=90)
    p.dismiss_notices()
    p.find(name="m_canvasGLContainerWidget", timeout=30)
    p.menu("File", "Import", "Edit XML Panel Track")
    time.sleep(3.0)
    desktop.xdo("key", "Escape")
    time.sleep(2.0)
    after = bar_menus(p)
    shot(desktop, artefacts, "09-xml-route-cancelled")
    check(after == fresh, "the start screen after the cancelled import offers %r, a fresh start %r" % (after, fresh))
    p.quit(stuck_shot=os.path.join(artefacts, "stuck.png"))


def story_order(tool, project_file):
    r = subprocess.run([tool, "project-panels", project_file], capture_output=True, text=True)
    check(r.returncode == 0, "the project's panels were not read: " + r.stderr)
    return [l.split("=", 1)[1].split("\t")[0] for l in r.stdout.splitlines() if l.startswith("panel=")]


def click_after_organiser_drag(desktop, binary, tool, artefacts, scratch):
    """In the panel organiser the third card is dragged before the first;
    one click on another card then makes that panel current, and Remove
    takes that panel to the waste bin, not the dragged one."""
    p, _, project_file = open_made_project(desktop, binary, tool, artefacts, scratch, "Order", 4, "order")
    names = story_order(tool, project_file)
    check(len(names) == 4, "the project holds %r" % names)
    p.find(name="m_canvasGLContainerWidget", timeout=30)
    p.menu("Window", "Panel Organiser")
    area = p.find(cls="QPanelThumbnailsScrollArea", timeout=30)
    end = time.monotonic() + 60
    cards = []
    while not cards and time.monotonic() < end:
        img = desktop.screenshot(os.path.join(artefacts, "10-organiser.png"))
        cards, top = organiser_cards(img, area)
        time.sleep(0.5)
    check(len(cards) == 3, "the organiser does not show three cards in a row")
    card_y = top + 40
    src = ((cards[2][0] + cards[2][1]) // 2, card_y)
    dst = (cards[0][0] + 4, card_y)
    p.drag(line(src, (src[0] - 20, src[1]), 4) + line((src[0] - 20, src[1]), dst, 30), step_delay=0.03)
    time.sleep(1.5)
    shot(desktop, artefacts, "11-organiser-dragged")
    # The dragged panel goes first: the second card is the first panel, the
    # third the second. One click on whichever of them is not current.
    order = [names[2], names[0], names[1], names[3]]
    current = p.current_panel("Order.qmz")
    target = 1 if current != order[1] else 2
    p.click({"x": cards[target][0], "y": card_y, "w": cards[target][1] - cards[target][0], "h": 2})
    until(lambda: p.current_panel("Order.qmz") == order[target],
          "the first click after the drag did not make %r current (%r is)" % (order[target],
                                                                              p.current_panel("Order.qmz")),
          timeout=10)
    shot(desktop, artefacts, "12-organiser-clicked")
    p.click(p.find(name="panelRemoveToolButton", timeout=20))
    end = time.monotonic() + 20
    while time.monotonic() < end and p.current_panel("Order.qmz") == order[target]:
        ok = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK")]
        if ok:
            p.click(ok[0])
        time.sleep(0.3)
    desktop.xdo("search", "--onlyvisible", "--name", "Order.qmz", "windowfocus", "--sync")
    desktop.xdo("key", "ctrl+s")
    expected = [n for n in order if n != order[target]]
    end = time.monotonic() + 30
    while time.monotonic() < end and story_order(tool, project_file) != expected:
        time.sleep(0.5)
    shot(desktop, artefacts, "13-organiser-removed")
    check(story_order(tool, project_file) == expected, "Remove after the click left %r, not %r"
          % (story_order(tool, project_file), expected))
    quit_program(p, desktop, artefacts, "Order.qmz")


def main():
    binary, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)

    def body(desktop, scratch):
        expanded_library_and_layout_switch(desktop, binary, tool, artefacts, scratch)
        deleted_folder_then_save(desktop, binary, tool, artefacts, scratch)
        click_after_organiser_drag(desktop, binary, tool, artefacts, scratch)
        xml_route_start_screen(desktop, binary, tool, artefacts, scratch)

    return run_on_desktop("quill-use-faults-", body)


if __name__ == "__main__":
    sys.exit(main())
