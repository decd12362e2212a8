#!/usr/bin/python3
"""File > Import > Edit XML Panel Timing... in the running program, driven
through the X server: a 5-panel project takes an editor's cut (panels 3, 1,
a gap, 2 and 5, with new lengths) through the not-undoable question, the
file dialog, the track choice, the matching dialog and the unused-panel
question; the saved project, read back through QuillCore, holds the cut's
order and lengths with the dropped panel kept in front as "unused_Panel 4".

usage: timing_import_e2e.py PROGRAM TOOL ARTEFACTS_DIR
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import Program, check, run_on_desktop  # noqa: E402

CUT = [("Panel 3", 0, 30), ("Panel 1", 30, 54), ("Panel 2", 64, 100), ("Panel 5", 100, 112)]
WANT = [("unused_Panel 4", 0), ("Panel 3", 30), ("Panel 1", 24), ("Blank Panel 1", 10), ("Panel 2", 36),
        ("Panel 5", 12)]


def write_cut(path):
    clips = "".join('<clipitem id="c%d"><name>%s</name><start>%d</start><end>%d</end></clipitem>' % (i, n, s, e)
                    for i, (n, s, e) in enumerate(CUT))
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE xmeml>\n<xmeml version="5"><sequence>'
                "<name>Cut</name><rate><timebase>24</timebase></rate><media><video><track>%s</track></video>"
                "</media></sequence></xmeml>\n" % clips)


def button(p, *texts, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for w in p.widgets():
            if w["cls"] == "QPushButton" and w["text"].replace("&", "") in texts and w["w"] > 0:
                return w
        time.sleep(0.1)
    check(False, "no button %r on screen" % (texts,))


def run(desktop, program, tool, artefacts, scratch):
    shots = [0]

    def shot(name):
        shots[0] += 1
        time.sleep(0.3)
        return desktop.screenshot(os.path.join(artefacts, "%02d-%s.png" % (shots[0], name)))

    folder = os.path.join(scratch, "projects", "Board")
    r = subprocess.run([tool, "make-project", folder, "Board", "5", "64", "48"], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    project = os.path.join(folder, "Board.qmz")
    cut = os.path.join(scratch, "editor cut.xml")
    write_cut(cut)

    p = Program(desktop, program, [project], os.path.join(scratch, "probe"), os.path.join(artefacts, "program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    desktop.wait_window("Board", timeout=90)
    p.dismiss_notices()
    p.menu("File", "Import", "Edit XML Panel Timing...")
    p.click(button(p, "Yes"))
    name = p.find(name="fileNameEdit", cls="QLineEdit", timeout=20)
    p.type_into(name, cut)
    desktop.xdo("key", "Return")
    p.click(button(p, "OK"))  # the track
    p.find(name="treeWidget", timeout=20)
    shot("matching")
    p.click(button(p, "OK"))  # the matches as found
    p.find(prefix="Unused Panels exist", timeout=30)
    shot("unused")
    p.click(button(p, "Yes"))
    p.find(text="Timing updated successfully.", timeout=30)
    shot("done")
    p.click(button(p, "OK"))

    r = subprocess.run([tool, "project-timing", project], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not read back: " + r.stderr)
    lines = r.stdout.splitlines()
    check("fps=24" in lines, "frame rate: %r" % [l for l in lines if l.startswith("fps=")])
    got = [(l[7:].split("\t")[0], int(l.split("\t")[1])) for l in lines if l.startswith("timing=")]
    check(got == WANT, "panels and lengths: %r" % got)
    print("the cut's order and lengths are saved: %r" % got)
    p.menu("File", "Exit")
    # A negative status is the signal that ended it; program.log holds its last lines.
    status = p.wait_exit(60, os.path.join(artefacts, "exit-stuck.png"))
    check(status == 0, "the program did not end with status 0 but %s" % status)


def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-timing-e2e.",
                          lambda desktop, scratch: run(desktop, program, tool, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
