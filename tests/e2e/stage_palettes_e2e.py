#!/usr/bin/python3
"""The stage tools palette in the running program, as a person uses it.

usage: stage_palettes_e2e.py PROGRAM ARTEFACTS_DIR

In the Stage layout of a new project a click on the rotate tool's button
makes it the stage tool: the palette's label names its settings. The
program then quits and starts again with the same settings folder; in the
Stage layout of another new project the rotate tool is still the one
chosen, because the palette keeps the tool per layout. The stage object
attributes palette shows "Nothing Selected" in the layout's new stage; a
click on the panel camera's outliner row shows its section, and 50 typed
as its focal length shows an angle of view of 39.59 degrees.
"""
import os
import shutil
import sys
import time

from layouts_e2e import new_project, switch_layout
from storyboard_e2e import HANG, Failure, Program, limit, run_on_desktop, until


def settings_label(program, text, timeout=HANG):
    """Waits until the stage tools palette's label reads `text`; the limit
    only catches a hang."""
    end = time.monotonic() + limit(timeout)
    seen = None
    while time.monotonic() < end:
        for w in program.widgets():
            if w["name"] == "toolSettingsVisibilityToolButton" and w["w"] > 0:
                seen = w["text"]
                if seen == text:
                    return w
        time.sleep(0.2)
    raise Failure("the stage tools label reads %r, not %r" % (seen, text))


def session(desktop, program_path, artefacts, scratch, name, choose):
    probe = os.path.join(scratch, "probe-" + name)
    p = Program(desktop, program_path, [], probe, os.path.join(artefacts, "stage-palettes-%s.log" % name))
    desktop.wait_window("Quillmere", timeout=HANG)
    p.dismiss_notices()
    p.find(text="File", cls="QAction", timeout=HANG)
    parent = os.path.join(scratch, "projects-" + name)
    os.makedirs(parent)
    new_project(p, desktop, parent)
    switch_layout(p, desktop, "Stage", os.path.join(artefacts, "stage-palettes-%s-stuck.png" % name))
    # The object attributes palette stands in the layout with nothing selected.
    p.find(text="Nothing Selected", timeout=HANG)
    if choose:
        # The outliner's first row is the panel camera: its section shows,
        # and a typed focal length turns the angle of view at once.
        p.click(p.find(cls="QStageOutlinerTreeWidget", timeout=HANG), dx=60, dy=10)
        combo = p.find(name="cameraFocalLengthComboBox", timeout=HANG)
        # A spin box's text is that of its line edit.
        p.find(text="54.42\u00b0", timeout=HANG)
        p.type_into(combo, "50")
        # Folding the general section re-lays the palette out, and the probe
        # reads the widgets again.
        p.click(p.find(name="generalVisibilityToolButton", timeout=HANG))
        p.find(text="39.59\u00b0", timeout=HANG)
        desktop.screenshot(os.path.join(artefacts, "stage-object-attributes-camera.png"))
        settings_label(p, "Move Tool Settings:")
        p.click(p.find(name="rotationToolButton", timeout=HANG))
    settings_label(p, "Rotate Tool Settings:")
    # The palette's strip follows: the rotate tool's rows, not the move tool's nudge.
    p.find(name="StageToolsRotateToolWidget", timeout=HANG)
    until(lambda: not any(w["name"] == "nudgeModeXYToolButton" and w["w"] > 0 for w in p.widgets()),
          "the move tool's nudge buttons still show")
    desktop.screenshot(os.path.join(artefacts, "stage-tools-%s.png" % name))
    p.quit()


def main():
    program_path, artefacts = sys.argv[1:3]
    os.makedirs(artefacts, exist_ok=True)

    def body(desktop, scratch):
        session(desktop, program_path, artefacts, scratch, "first", True)
        session(desktop, program_path, artefacts, scratch, "again", False)

    return run_on_desktop("quill-stage-e2e.", body)


if __name__ == "__main__":
    sys.exit(main())
