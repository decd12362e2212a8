#!/usr/bin/python3
"""The timeline's editing tools in the running program, driven through the X
server on a project of four 24-frame panels and two tracks of WAV clips
("a" 0-2 s and "b" 3-5 s, "c" 1-4 s):

  - ripple the first panel boundary, roll the end of "a" into "b", razor
    "c", drag "b" onto the second track, set the volume of "a" in Clip
    Information; after each the saved project read back through QuillCore
    holds the expected times, and undo saves a file identical byte for byte
    to the one before the step;
  - a clip dragged onto another program's window (which takes every drop)
    leaves the project as it was;
  - an MP3 dragged in from another program lands at the drop frame with the
    decoder's duration, and an unreadable one is refused with a message;
  - a sound of the project's library dragged from Asset Libraries onto the
    second track lands at the drop frame with the file's length.

usage: timeline_edit_e2e.py PROGRAM TOOL DROPSINK ARTEFACTS_DIR
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from storyboard_e2e import HANG, Failure, Program, check, run_on_desktop, tree_rows, until  # noqa: E402

S = 1000000


def timing(tool, qmz):
    r = subprocess.run([tool, "project-timing", qmz], capture_output=True, text=True)
    check(r.returncode == 0, "the saved project was not read: " + r.stderr)
    panels, clips = [], []
    for line in r.stdout.splitlines():
        if line.startswith("panel="):
            name, frames = line[6:].split("\t")
            panels.append(int(frames))
        elif line.startswith("clip="):
            track, label, tin, tout, cin, volume, path = line[5:].split("\t")
            clips.append((int(track), label, int(tin), int(tout), int(cin), float(volume), os.path.basename(path)))
    return panels, clips


def run(desktop, program, tool, sink, artefacts, scratch):
    shots = [0]

    def shot(name):
        shots[0] += 1
        time.sleep(0.15)
        return desktop.screenshot(os.path.join(artefacts, "%02d-%s.png" % (shots[0], name)))

    tone = os.path.join(scratch, "tone.wav")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=10",
                    "-ac", "2", "-ar", "44100", tone], check=True)
    folder = os.path.join(scratch, "projects", "Edit")
    r = subprocess.run([tool, "make-edit-project", folder, "Edit", tone], capture_output=True, text=True)
    check(r.returncode == 0, "the project was not made: " + r.stderr)
    qmz = os.path.join(folder, "Edit.qmz")
    original = timing(tool, qmz)
    # A sound in the project's own asset library.
    os.makedirs(os.path.join(folder, "Assets"), exist_ok=True)
    bell = os.path.join(folder, "Assets", "bell.wav")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=880:duration=2",
                    "-ac", "2", "-ar", "44100", bell], check=True)

    started = time.monotonic()
    p = Program(desktop, program, [qmz], os.path.join(scratch, "probe"), os.path.join(artefacts, "program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    desktop.wait_window("Edit.qmz", timeout=90)
    p.dismiss_notices()
    # The editing layout gives the timeline the room for both tracks.
    p.open_list(p.find(name="workspaceComboBox", timeout=30))
    for _ in range(2):
        desktop.xdo("key", "Down")
        time.sleep(0.1)
    desktop.xdo("key", "Return")
    p.find(name="workspaceComboBox", text="Editing Timeline", timeout=20)
    time.sleep(1.0)
    timeline = p.find(name="timelineToolButton", timeout=30)
    if not [w for w in p.widgets() if w["name"] == "panelTimelineArea" and w["w"] > 0]:
        p.click(timeline)
    area = p.find(name="panelTimelineArea", timeout=15)
    shot("timeline")
    print("timeline shown %.1f s in" % (time.monotonic() - started))
    check(area["h"] >= 110 + 60 * 2 + 15 and area["w"] >= 600,
          "the timeline is too small for two tracks: %d x %d" % (area["w"], area["h"]))

    def at(x, y):
        return area["x"] + x, area["y"] + y

    def track_y(k):
        return 110 + 60 * k + 25

    def focus():
        desktop.xdo("search", "--onlyvisible", "--name", "Edit.qmz", "windowfocus", "--sync")
        time.sleep(0.2)

    def save():
        before = os.stat(qmz).st_mtime_ns
        focus()
        desktop.xdo("key", "ctrl+s")
        end = time.monotonic() + 15
        while time.monotonic() < end and os.stat(qmz).st_mtime_ns == before:
            time.sleep(0.1)
        check(os.stat(qmz).st_mtime_ns != before, "Ctrl+S did not save the project")
        time.sleep(0.3)
        with open(qmz, "rb") as f:
            return f.read()

    def undo(times=1):
        focus()
        for _ in range(times):
            desktop.xdo("key", "ctrl+z")
            time.sleep(0.3)

    def tool_button(name):
        p.click(p.find(name=name))

    def drag(a, b, steps=8, pause=0.03):
        points = [(round(a[0] + (b[0] - a[0]) * i / steps), round(a[1] + (b[1] - a[1]) * i / steps))
                  for i in range(steps + 1)]
        # Without --sync: a pointer already there would wait for a motion
        # that never comes.
        desktop.xdo("mousemove", *points[0])
        time.sleep(0.15)
        desktop.xdo("mousedown", 1)
        for x, y in points[1:]:
            desktop.xdo("mousemove", "--sync", x, y)
            time.sleep(pause)
        time.sleep(0.2)
        desktop.xdo("mouseup", 1)
        time.sleep(0.5)

    def step(name, act, expect, undos=1):
        """Acts, saves and checks the times read back; then undoes, saves and
        checks the bytes against the file before the step."""
        act()
        shot(name)
        save()
        got = timing(tool, qmz)
        want = expect(base["times"])
        check(got == want, "%s: the saved project holds %s, expected %s" % (name, got, want))
        undo(undos)
        after = save()
        check(after == base["bytes"], "%s: undo did not give back the same project file" % name)
        print("%s: saved as expected, undone to the same bytes (%.1f s in)" % (name, time.monotonic() - started))

    # A first save of the program's own writing, through one undone edit.
    tool_button("timelineRippleToolButton")
    drag(at(158, 70), at(178, 70))
    save()
    undo()
    base = {"bytes": save(), "times": timing(tool, qmz)}
    check(base["times"] == original, "undone, the project holds %s, expected %s" % (base["times"], original))

    def replace(clips, label, track, tin, tout, cin=None, volume=None):
        out = []
        for c in clips:
            if c[1] == label:
                c = (track, label, tin, tout, c[4] if cin is None else cin, c[5] if volume is None else volume, c[6])
            out.append(c)
        return sorted(out, key=lambda c: (c[0], c[2]))

    # Ripple: panel 1 grows by 10 frames, nothing else changes.
    step("ripple-panel", lambda: drag(at(158, 70), at(178, 70)),
         lambda b: ([34] + b[0][1:], b[1]))

    # Roll the end of "a" 1.5 s on: "b"'s head gives way.
    def roll():
        tool_button("timelineRollToolButton")
        drag(at(201, track_y(0)), at(201 + 72, track_y(0)))
    step("roll-clip-end", roll,
         lambda b: (b[0], replace(replace(b[1], "a", 0, 0, 3500000), "b", 0, 3500001, 5 * S, cin=500001)))

    # Razor "c" at 2.5 s: two clips, the second reading on from 1.5 s in.
    def razor():
        tool_button("timelineRazorToolButton")
        desktop.xdo("mousemove", "--sync", *at(230, track_y(1)))
        time.sleep(0.1)
        desktop.xdo("click", 1)
        time.sleep(0.5)

    def cut(b):
        clips = replace(b[1], "c", 1, 1 * S, 2500000)
        clips.append((1, "c", 2500000, 4 * S, 1500000, 1.0, "tone.wav"))
        return b[0], sorted(clips, key=lambda c: (c[0], c[2]))
    step("razor-clip", razor, cut)

    # Drag "b" one second later onto the second track: "c" ends before it.
    def move():
        tool_button("timelineCursorToolButton")
        drag(at(302, track_y(0)), at(350, track_y(1)), steps=12, pause=0.05)
    step("drag-clip-to-track", move,
         lambda b: (b[0], replace(replace(b[1], "b", 1, 4 * S, 6 * S), "c", 1, 1 * S, 4 * S - 1)), undos=2)

    # The volume of "a" typed into Clip Information.
    def volume():
        desktop.xdo("mousemove", "--sync", *at(130, track_y(0)))
        desktop.xdo("click", 1)
        time.sleep(0.3)
        tool_button("audioInfoToolButton")
        box = p.find(name="volumeDoubleSpinBox", timeout=10)
        p.type_into(box, "50")
        desktop.xdo("key", "Return")
        # Out of the box, whose own Ctrl+Z would undo the typing only.
        desktop.xdo("key", "Tab")
        time.sleep(0.5)
    step("clip-volume", volume, lambda b: (b[0], replace(b[1], "a", 0, 0, 2 * S, volume=0.5)), undos=2)

    # A clip dragged onto another program's window: the other program takes
    # it, this project keeps every clip where it was.
    sink_log = open(os.path.join(artefacts, "sink.log"), "w")
    other = subprocess.Popen([sink, "sink"], env=desktop.env, stdout=sink_log, stderr=subprocess.STDOUT)
    try:
        desktop.wait_window("Drop Sink", timeout=20)
        time.sleep(0.5)
        drag(at(130, track_y(0)), (150, 100), steps=16, pause=0.05)
        time.sleep(0.5)
        sink_log.flush()
    finally:
        other.terminate()
        other.wait()
    sink_log.close()
    with open(os.path.join(artefacts, "sink.log")) as f:
        took = f.read()
    check("dropped application/x-quillmere-clips" in took, "the other program got no clip drop: %r" % took)
    shot("dropped-on-other-program")
    # Nothing to save: the file stays as it was.
    before = os.stat(qmz).st_mtime_ns
    focus()
    desktop.xdo("key", "ctrl+s")
    time.sleep(2)
    with open(qmz, "rb") as f:
        check(f.read() == base["bytes"] and os.stat(qmz).st_mtime_ns == before,
              "a clip dropped on another program changed the project")
    check(timing(tool, qmz) == base["times"], "a clip dropped on another program changed the project")
    print("clip dropped on another program: project unchanged (%.1f s in)" % (time.monotonic() - started))

    # An MP3 dragged in from another program onto the first track at 6 s.
    mp3 = os.path.join(scratch, "take.mp3")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=660:duration=3",
                    "-ac", "2", "-ar", "44100", "-c:a", "libmp3lame", mp3], check=True)
    probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", mp3],
                           capture_output=True, text=True)
    seconds = float(probe.stdout.strip())

    def drop_file(path):
        log_path = os.path.join(artefacts, "source.log")
        start = os.path.getsize(log_path) if os.path.exists(log_path) else 0
        log = open(log_path, "a")
        source = subprocess.Popen([sink, "source", path], env=desktop.env, stdout=log, stderr=subprocess.STDOUT)

        def said(words):
            with open(log_path) as f:
                f.seek(start)
                return words in f.read()
        try:
            desktop.wait_window("Drag Source", timeout=20)
            # A press the source's window does not take yet starts no drag
            # (a busy machine maps it before it reads input): the gesture is
            # made again until the source says a drag started, then the drop
            # is waited for.
            for attempt in range(5):
                drag((150, 100), at(110 + 6 * 48, track_y(0)), steps=16, pause=0.05)
                try:
                    until(lambda: said("drag started"), "the drag source started no drag", timeout=10)
                    break
                except Failure:
                    if attempt == 4:
                        raise
            until(lambda: said("drag ended"), "the drag from the source did not end")
        finally:
            source.terminate()
            source.wait()
            log.close()

    drop_file(mp3)
    # The notice that the file is copied into the project.
    p.click(p.find(cls="QPushButton", text="Continue", timeout=HANG))
    time.sleep(1.5)
    shot("mp3-dropped")
    save()
    got = [c for c in timing(tool, qmz)[1] if c[6] == "take.mp3"]
    check(len(got) == 1 and got[0][0] == 0 and got[0][2] == 6 * S,
          "the MP3 is not on the first track at 6 s: %s" % got)
    length = (got[0][3] - got[0][2]) / S
    check(abs(length - seconds) < 0.1, "the MP3 clip lasts %.3f s, the file %.3f s" % (length, seconds))
    print("MP3 dropped at 6 s lasting %.3f s (file %.3f s)" % (length, seconds))

    broken = os.path.join(scratch, "broken.mp3")
    with open(broken, "wb") as f:
        f.write(b"not a sound at all" * 64)
    drop_file(broken)
    end = time.monotonic() + 10
    refused = None
    while time.monotonic() < end and not refused:
        refused = [w for w in p.widgets() if "could not be read" in w["text"]]
        time.sleep(0.2)
    shot("broken-refused")
    check(refused, "no message refused the unreadable file")
    ok = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK")]
    if ok:
        p.click(ok[0])
    check(not [c for c in timing(tool, qmz)[1] if c[6] == "broken.mp3"] and
          not [w for w in p.widgets() if w["text"] == "broken.mp3" and w["cls"] != "QTreeViewRow"],
          "the unreadable file became a clip")
    print("unreadable file refused with a message (%.1f s in)" % (time.monotonic() - started))

    # The bell dragged from Asset Libraries onto the second track: its
    # picture is grabbed 20 pixels in, so it starts 20 pixels left of the
    # drop point.
    shot("before-asset-libraries")
    # Shown from the Window menu unless the layout shows it already.
    if not [w for w in p.widgets() if w["name"] == "assetsTreeView" and w["w"] > 0]:
        p.menu("Window", "Asset Libraries")
    tree = p.find(name="assetsTreeView", timeout=30)
    p.type_into(p.find(name="filterLineEdit"), "bell")

    def bell():
        # The map that shows the filter typed shows the rows it leaves.
        widgets = p.widgets()
        if not any(w["name"] == "filterLineEdit" and w["text"] == "bell" for w in widgets):
            return None
        return next((r for r in tree_rows(widgets, tree) if "bell" in r["text"].lower()), None)

    row = until(bell, "the filter leaves no row for the bell")
    shot("asset-libraries")
    start = (row["x"] + 60, row["y"] + row["h"] // 2)
    window = [w for w in p.widgets() if w["cls"] == "QPaletteWindow" and w["text"] == "Asset Libraries"]
    # A second whose drop point the palette window does not cover.
    second = None
    for t in range(6, 10):
        x, y = at(110 + t * 48 + 20, track_y(1))
        if x < area["x"] + area["w"] - 5 and not any(
                w["x"] <= x < w["x"] + w["w"] and w["y"] <= y < w["y"] + w["h"] for w in window):
            second = t
            break
    check(second is not None, "the palette window covers the second track")
    drop = at(110 + second * 48 + 20, track_y(1))
    path = [start] + [(start[0] + (drop[0] - start[0]) * i // 24, start[1] + (drop[1] - start[1]) * i // 24)
                      for i in range(1, 25)] + [drop, drop]
    p.drag(path, step_delay=0.05)
    time.sleep(1.5)
    shot("bell-dropped")
    save()
    got = [c for c in timing(tool, qmz)[1] if c[6] == "bell.wav"]
    check(len(got) == 1 and got[0][0] == 1 and got[0][2] == second * S,
          "the bell is not on the second track at %d s: %s" % (second, got))
    length = (got[0][3] - got[0][2]) / S
    check(abs(length - 2.0) < 0.05, "the bell clip lasts %.3f s, the file 2 s" % length)
    print("bell dragged from Asset Libraries onto the second track at %d s lasting %.3f s" % (second, length))
    p.quit()


def main():
    program, tool, sink, artefacts = sys.argv[1:5]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-timeline-edit.",
                          lambda desktop, scratch: run(desktop, program, tool, sink, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
