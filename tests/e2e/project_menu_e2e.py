#!/usr/bin/python3
"""The Project menu driven as a person drives it, on a made three-panel
project: every dialog entry opens its dialog from the menu and Escape
closes it; Ctrl+N makes a panel and Ctrl+Z takes it back (read back from
the saved project); Ctrl+Alt+P brings up the panel organiser and the
menu's mark follows; Edit > Find > Find and Replace renames every panel in
one step that one undo restores, on disk too; the panels toolbar's three
buttons open the panel information palette and the two naming dialogs.

usage: project_menu_e2e.py PROGRAM TOOL ARTEFACTS_DIR
"""
import os
import subprocess
import sys
import time

from late import quick_start_answered
from storyboard_e2e import HANG, Failure, Program, check, limit, run_on_desktop, until

ORIGINAL = ["Panel 1", "Panel 2", "Panel 3"]

# Entry path under "Project", the dialog's object name.
DIALOGS = [
    (("Project Information...",), "ProjectInfoDialog"),
    (("Project Notes...",), "ProjectNotesDialog"),
    (("Project Settings", "Panel View..."), "DocumentViewSettingsDialog"),
    (("Project Settings", "Panel Overlays"), "ProjectOverlaysGuidesDialog"),
    (("Project Settings", "Panel Naming..."), "DocumentSettingsDialog"),
    (("Project Settings", "Panel Resolution Resize..."), "ProjectPanelResizeDialog"),
    (("Project Panel Defaults", "Stage Units..."), "ProjectDefaultsDialog"),
    (("Rename Panel...",), "RenamePanelDialog"),
    (("Set Panels Name...",), "SetPanelsNameDialog"),
]


def panel_names(tool, project):
    out = subprocess.run([tool, "project-panels", project], capture_output=True, text=True, check=True).stdout
    return [l.split("\t")[0][len("panel="):] for l in out.splitlines() if l.startswith("panel=")]


# Windows that hold the keyboard while they show: a key sent then is theirs.
MODAL = ("QMessageBox", "QProgressBarDialog", "QProgressDialog")


def saved_names(program, desktop, tool, project, test):
    """Ctrl+S until the saved project's panel names pass `test`; the names
    last read. A key sent while a progress window or a question shows is
    theirs, so Ctrl+S goes again while the file does not show the change
    and nothing holds the keyboard; another save of the same project
    changes nothing. The limit only catches a hang."""
    sent, names = [None], [None]

    def saved():
        try:
            names[0] = panel_names(tool, project)
        except subprocess.CalledProcessError:
            # Read while the program writes it.
            pass
        if names[0] is not None and test(names[0]):
            return True
        held = any(w["cls"] in MODAL and w["w"] > 0 for w in program.widgets())
        if not held and (sent[0] is None or time.monotonic() - sent[0] > limit(15)):
            desktop.focus("Story.qmz")
            desktop.xdo("key", "ctrl+s")
            sent[0] = time.monotonic()
        return False
    try:
        until(saved, "the saved project's panel names do not show the change", every=0.3)
    except Failure:
        pass
    return names[0]


def gone(program, name, timeout=HANG):
    """Until no widget of that name shows: the program has handled what
    closed it. The limit only catches a hang."""
    try:
        until(lambda: not any(w["name"] == name for w in program.widgets()), "", timeout, every=0.1)
        return True
    except Failure:
        return False


def action_state(program, text):
    """The check column of a shown menu entry: "checked", "unchecked" or ""."""
    with open(program.probe + ".widgets", encoding="utf-8") as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            if len(p) >= 7 and p[0] == "action:" + text:
                return p[7] if len(p) > 7 else ""
    return None


def button_state(program, name, text):
    """The check column of a shown button found by name and text."""
    with open(program.probe + ".widgets", encoding="utf-8") as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            if len(p) >= 8 and p[0] == name and p[6] == text:
                return p[7]
    return None


def run(desktop, binary, tool, artefacts, scratch):
    folder = os.path.join(scratch, "projects", "Story")
    subprocess.run([tool, "make-project", folder, "Story", "3", "320", "180"], check=True, capture_output=True)
    project = os.path.join(folder, "Story.qmz")
    p = Program(desktop, binary, [project], os.path.join(scratch, "probe"), os.path.join(artefacts, "program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    desktop.wait_window("Story.qmz", timeout=90)
    p.dismiss_notices()
    p.find(name="m_canvasGLContainerWidget", timeout=HANG)
    # The hints come once the canvas shows and take the keyboard.
    quick_start_answered(p, desktop)

    for path, dialog in DIALOGS:
        p.menu("Project", *path)
        p.find(name=dialog, timeout=HANG)
        desktop.screenshot(os.path.join(artefacts, "dialog-%s.png" % dialog))
        desktop.xdo("key", "Escape")
        check(gone(p, dialog), "Escape leaves %s open" % dialog)

    # By its key, then undone: read back from the saved file each time.
    # The keys reach the program in turn, so the save follows what they did.
    desktop.focus("Story.qmz")
    desktop.xdo("key", "ctrl+n")
    names = saved_names(p, desktop, tool, project, lambda n: len(n) == 4)
    check(len(names) == 4, "Ctrl+N gives 4 panels, not %r" % names)
    desktop.focus("Story.qmz")
    desktop.xdo("key", "ctrl+z")
    names = saved_names(p, desktop, tool, project, lambda n: n == ORIGINAL)
    check(names == ORIGINAL, "Ctrl+Z takes the new panel back, leaving %r" % names)

    # The organiser by its key; the menu's mark follows on the next opening.
    desktop.focus("Story.qmz")
    desktop.xdo("key", "ctrl+alt+p")
    p.find(name="PanelThumbnailsPaletteWidget", timeout=HANG)
    p.menu("Project")
    p.find(prefix="Show 'Panel Organiser'", cls="QAction", timeout=HANG)
    until(lambda: action_state(p, "Show 'Panel Organiser' Palette Window") == "checked",
          "the organiser entry is not checked while the organiser shows")
    desktop.xdo("key", "Escape")
    p.gone("the Project menu", text="Show 'Panel Organiser' Palette Window", cls="QAction")

    # Find and replace over every panel, one undo step.
    p.menu("Edit", "Find", "Find and Replace Panels Name...")
    p.find(name="FindReplacePanelsNameDialog", timeout=HANG)
    p.type_into(p.find(name="findLineEdit", timeout=HANG), "Panel")
    p.type_into(p.find(name="replaceLineEdit", timeout=HANG), "Shot")
    p.click(p.find(name="replaceAllPushButton", timeout=HANG))
    box = p.find(prefix="Panel Renaming:", timeout=HANG)
    desktop.screenshot(os.path.join(artefacts, "replace-confirm.png"))
    desktop.xdo("key", "Return")
    until(lambda: not any(w["text"].startswith("Panel Renaming:") for w in p.widgets()),
          "the renaming question is still open")
    # The current panel's new name in the title: the renaming is done.
    until(lambda: p.current_panel("Story.qmz").startswith("Shot"), "Replace All did not rename the current panel")
    desktop.xdo("search", "--onlyvisible", "--name", "Find and Replace Panels Name", "windowfocus", "--sync",
                check_rc=False)
    desktop.xdo("key", "Escape")
    check(gone(p, "FindReplacePanelsNameDialog"), "Escape leaves the find and replace dialog open")
    names = saved_names(p, desktop, tool, project, lambda n: n == ["Shot 1", "Shot 2", "Shot 3"])
    check(names == ["Shot 1", "Shot 2", "Shot 3"], "Replace All renames every panel, leaving %r" % names)
    panel_files = sorted(os.listdir(os.path.join(folder, "Panels")))
    desktop.focus("Story.qmz")
    desktop.xdo("key", "ctrl+z")
    names = saved_names(p, desktop, tool, project, lambda n: n == ORIGINAL)
    check(names == ORIGINAL, "one undo gives every name back, leaving %r" % names)
    restored = sorted(os.listdir(os.path.join(folder, "Panels")))
    check(restored != panel_files and all(n.startswith("Panel") for n in restored if n.endswith(".qmn")),
          "the panel files carry the old names again: %r" % restored)

    # The panels toolbar of the "Panel Control" palette: its information,
    # set-names and find buttons open the palette and the two dialogs.
    p.menu("Window", "Panel Control")
    p.click(p.find(name="panelInfoToolButton", timeout=HANG))
    p.find(name="PanelInformationPaletteWidget", timeout=HANG)
    # The organiser has buttons of the same names: the toolbar's are told by
    # their texts.
    for button, text, dialog in (("panelSetPanelsNameToolButton", "Set Panel(s) Name...", "SetPanelsNameDialog"),
                                 ("panelFindAndReplaceToolButton", "Find and Replace...",
                                  "FindReplacePanelsNameDialog")):
        # Found afresh: the palette that just opened moves the toolbar.
        p.click(p.find(name=button, text=text, timeout=HANG))
        p.find(name=dialog, timeout=HANG)
        until(lambda: button_state(p, button, text) == "checked", "%s is not checked while %s shows" % (button, dialog))
        desktop.screenshot(os.path.join(artefacts, "toolbar-%s.png" % dialog))
        # Without a window manager the dialog may sit over the button.
        desktop.xdo("key", "Escape")
        check(gone(p, dialog), "Escape leaves %s open" % dialog)
        until(lambda: button_state(p, button, text) == "unchecked", "%s stays checked after %s closed" % (button, dialog))

    desktop.focus("Story.qmz")
    desktop.xdo("key", "ctrl+q")
    p.dismiss_notices(wait=2.0)
    check(p.wait_exit(HANG) == 0, "Ctrl+Q did not end the program with status 0")


def main():
    binary, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-project-menu.",
                          lambda desktop, scratch: run(desktop, binary, tool, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
