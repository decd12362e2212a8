#!/usr/bin/python3
"""Resident memory of the program over an hour's kind of use, on the
end-to-end tests' private Xvfb (1600 x 900): a project of PANELS drawn
panels of 1920 x 1080 (`QuillE2ETool make-drawn-project`) opened from the
command line, then closed (File > Close Project) and opened again (File >
Open Recent) OPENS times, then exported as PNG pictures (File > Export...)
EXPORTS times, each into a folder of its own.

The resident set (VmRSS of /proc/PID/status) is read once the program is
quiet after each step: the canvas drawn and no frame for a moment, the
welcome screen shown, the export's files in place and its dialogs gone, then
RSS steady to 1 MB over a second.

usage: memory_use.py PROGRAM TOOL [OPENS] [EXPORTS] [PANELS]
With QUILL_MEMORY_HEAPTRACK=FILE, heaptrack is attached to the program once
the project is open and the program is killed at the end: heaptrack's leaks
in FILE are what was still allocated then.
Prints Markdown tables; bench/README.md keeps the figures.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from storyboard_e2e import HANG, Desktop, Failure, Program, until  # noqa: E402
from export_e2e import clear_and_type  # noqa: E402

NAME = "Memory"
PANEL_SIZE = (1920, 1080)


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise Failure("no VmRSS for %d" % pid)


def settled_rss(p, quiet=1.0, timeout=60):
    """RSS once no frame was drawn for `quiet` seconds and two readings a
    second apart agree to 1 MB (background loads and the probe's writes
    done)."""
    end = time.monotonic() + timeout
    last = rss_mb(p.proc.pid)
    while time.monotonic() < end:
        time.sleep(1.0)
        frames = p.frames()
        now = rss_mb(p.proc.pid)
        if abs(now - last) < 1.0 and (not frames or time.monotonic() - frames[-1] >= quiet):
            return now
        last = now
    return last


def open_recent(p, desktop):
    p.menu("File", "Open Recent")
    entry = until(lambda: next((w for w in p.widgets() if w["cls"] == "QAction" and NAME in w["text"] and
                                w["w"] > 0), None), "File > Open Recent does not offer the project")
    since = time.monotonic()
    p.click(entry)
    desktop.wait_window(NAME + ".qmz", timeout=HANG)
    p.canvas_drawn(since)


def close_project(p, desktop):
    p.menu("File", "Close Project")
    desktop.wait_window("Welcome", timeout=HANG)
    # The welcome screen is the main window's: the project's title is gone.
    until(lambda: not p.title(NAME + ".qmz"), "the project's window is still titled with it")


def export_png(p, folder, panels):
    """File > Export... of every panel as PNG into `folder`; done once the
    dialogs are gone and the folder holds a picture a panel. The dialog
    keeps the folders' fields, so both are typed again."""
    p.menu("File", "Export...")
    p.find(name="imageGroupBox", timeout=HANG)
    # The kind's group box, which the dialog does not keep ticked: its check
    # sits at the title's left.
    p.click(p.find(name="imageGroupBox"), dx=10, dy=10)
    clear_and_type(p, p.find(name="exportParentDirectoryLineEdit"), os.path.dirname(folder))
    clear_and_type(p, p.find(name="exportDirectoryLineEdit"), os.path.basename(folder))
    p.click(p.find(cls="QPushButton", text="Export"))

    def done():
        ws = p.widgets()
        ok = [w for w in ws if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK") and w["w"] > 0]
        if ok:
            # A report box: the export has ended.
            p.click(ok[0])
            return False
        if any(w["name"] == "imageGroupBox" or w["cls"] == "QProgressBarDialog" for w in ws):
            return False
        pngs = [f for f in os.listdir(folder) if f.endswith(".png")] if os.path.isdir(folder) else []
        return len(pngs) >= panels
    until(done, "the export into %s did not end" % folder, every=0.3)


def run(desktop, program, tool, opens, exports, panels, scratch):
    folder = os.path.join(scratch, "projects", NAME)
    subprocess.run([tool, "make-drawn-project", folder, NAME, str(panels)] + [str(n) for n in PANEL_SIZE],
                   check=True, stdout=subprocess.DEVNULL)
    desktop.env["QUILLMERE_AUTO_NOTICES"] = "1"
    p = Program(desktop, program, [os.path.join(folder, NAME + ".qmz")], os.path.join(scratch, "probe"),
                os.path.join(scratch, "program.log"))
    since = p.started
    desktop.wait_window(NAME + ".qmz", timeout=HANG)
    p.dismiss_notices(wait=2)
    p.canvas_drawn(since)
    rows = [("opened at start", settled_rss(p))]
    heaptrack = None
    if os.environ.get("QUILL_MEMORY_HEAPTRACK"):
        # Attached once the project is open, so what it finds live at the
        # end came after.
        heaptrack = subprocess.Popen(["heaptrack", "-o", os.environ["QUILL_MEMORY_HEAPTRACK"], "-p", str(p.proc.pid)],
                                     stdout=subprocess.DEVNULL)
        time.sleep(15)
    for i in range(opens):
        close_project(p, desktop)
        closed = settled_rss(p)
        open_recent(p, desktop)
        rows.append(("close %d / open %d" % (i + 1, i + 1), closed, settled_rss(p)))
        print("%s: %.0f MB closed, %.0f MB open" % (rows[-1][0], closed, rows[-1][2]), file=sys.stderr, flush=True)
    out = os.path.join(scratch, "exports")
    os.makedirs(out)
    export_rows = []
    for i in range(exports):
        name = "Export %d" % (i + 1)
        export_png(p, os.path.join(out, name), panels)
        export_rows.append(("export %d" % (i + 1), settled_rss(p)))
        shutil.rmtree(os.path.join(out, name))
        print("%s: %.0f MB" % export_rows[-1], file=sys.stderr, flush=True)
    if heaptrack:
        # Killed, so what heaptrack reports as leaked is what was live.
        p.proc.kill()
        heaptrack.wait(600)
        return rows, export_rows
    p.menu("File", "Exit")
    p.dismiss_notices(wait=2)
    p.wait_exit(HANG)
    return rows, export_rows


def main():
    program, tool = sys.argv[1:3]
    opens = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    exports = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    panels = int(sys.argv[5]) if len(sys.argv) > 5 else 50
    scratch = tempfile.mkdtemp(prefix="quill-memory.")
    desktop = Desktop(scratch)
    try:
        rows, export_rows = run(desktop, program, tool, opens, exports, panels, scratch)
    finally:
        desktop.close()
        shutil.rmtree(scratch, ignore_errors=True)
    load = open("/proc/loadavg").read().split()[:3]
    print("%d panels of %d x %d; load average at the end: %s." % ((panels,) + PANEL_SIZE + (" ".join(load),)))
    print()
    print("| step | resident, project closed | resident, project open |")
    print("|---|---|---|")
    print("| %s | | %.0f MB |" % rows[0])
    for label, closed, opened in rows[1:]:
        print("| %s | %.0f MB | %.0f MB |" % (label, closed, opened))
    if export_rows:
        print()
        print("| export (PNG, every panel) | resident after it |")
        print("|---|---|")
        for label, mb in export_rows:
            print("| %s | %.0f MB |" % (label, mb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
