#!/usr/bin/python3
"""The animatic's timing, sound and export, driven through the X server on a
project open in the canvas layout:

  - panel durations set by dragging the panel edges on the timeline with the
    ripple tool, each read back from the timeline's own cell edges;
  - a WAV with a click at every panel change, dragged in from another
    program onto the first track at frame 0;
  - playback started and stopped with the timeline's play button;
  - File > Export... once with the image sequence (PNG), the video (MP4 with
    audio), the PDF (3 x 3 grid), the edit XML and the project XML ticked,
    timed from Export to the files in place;
  - the files checked by outside tools: ffprobe and ffmpeg (stream kinds,
    frame count, the clicks within one AAC frame of the panel changes),
    pdfinfo and pdftoppm (pages, a picture in each panel's cell), xmllint
    against the RELAX NG schemas in schemas/, and ImageMagick's compare of
    each PNG with the saved panel as QuillE2ETool draws it.

time_and_export(p, ctx) is the middle of the animatic run; alone:

usage: animatic_timeline_export.py PROGRAM TOOL ARTEFACTS_DIR
(an eight-panel project with drawings made by QuillE2ETool, saved after the
run and its timing read back).
"""
import array
import glob
import json
import math
import os
import subprocess
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from export_e2e import clear_and_type  # noqa: E402
from storyboard_e2e import Failure, Program, check, run_on_desktop  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMAS = os.path.join(HERE, "schemas")

# Frames per panel, set by dragging edges; all shorter than a new panel
# (25 frames in the standalone project, 48 in the drawn run's) so the
# sequence only shrinks while it is timed and stays in view.
DURATIONS = [12, 20, 8, 16, 24, 10, 18, 14]

# The timeline area's default geometry (area pixels): side bar, header,
# content offsets, panel row height, first track's row.
SIDE, HEADER, OFFSET_X, OFFSET_Y, PANEL_ROW = 100, 25, 10, 10, 55
PANEL_TOP = HEADER + OFFSET_Y + 10
TRACK_TOP, TRACK_ROW = PANEL_TOP + PANEL_ROW + 10, 50
EDGE = (150, 150, 150)
PLAYHEAD = (200, 50, 50)
RATE = 44100
# The standalone project's panels: a new project's size, as the animatic run has.
PANEL_SIZE = ("1920", "1080")
AAC_FRAME = 1024


# ---- sound ------------------------------------------------------------------

def click_times(durations, fps):
    """Seconds of every panel change (not the start, not the end)."""
    out, total = [], 0
    for d in durations[:-1]:
        total += d
        out.append(total / fps)
    return out


def write_clicks(path, times, seconds):
    """A stereo 16-bit WAV, silent but for a 4 ms click at each time, one
    sample longer than `seconds`: clip times are whole microseconds and
    become frames truncated, so a sound that ends exactly on a frame rate
    that does not divide a million (24 fps) would end a frame short."""
    n = int(round(seconds * RATE)) + 1
    data = array.array("h", [0] * (n * 2))
    burst = int(0.004 * RATE)
    for t in times:
        start = int(round(t * RATE))
        for i in range(burst):
            if start + i >= n:
                break
            v = int(20000 * math.sin(2 * math.pi * 2000 * i / RATE) * (1 - i / burst))
            data[(start + i) * 2] = data[(start + i) * 2 + 1] = v
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def onsets(samples, gap):
    """Sample indices where the sound first rises past a quarter of its peak
    after at least `gap` samples below it."""
    peak = max((abs(s) for s in samples), default=0)
    if peak == 0:
        return []
    level = peak / 4
    out, quiet = [], gap
    for i, s in enumerate(samples):
        if abs(s) > level:
            if quiet >= gap:
                out.append(i)
            quiet = 0
        else:
            quiet += 1
    return out


def decoded_audio(movie):
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", movie, "-map", "0:a:0", "-ac", "1", "-ar", str(RATE),
                        "-f", "s16le", "-"], capture_output=True)
    check(r.returncode == 0, "ffmpeg could not decode the movie's sound: %s" % r.stderr.decode().strip())
    samples = array.array("h")
    samples.frombytes(r.stdout[: len(r.stdout) // 2 * 2])
    return samples


# ---- the timeline on screen --------------------------------------------------

def set_zoom(p, percent):
    """Types the timeline's zoom (the probe does not tell a spin box's value)."""
    p.type_into(p.find(name="zoomSpinBox"), str(percent))
    p.d.xdo("key", "Return")
    time.sleep(0.5)
    return percent / 100.0


def cells_on_screen(p, area, shot, name):
    """Start x of every panel cell and the last cell's end (area pixels),
    from the cells' edge columns in a screenshot. The play head's two
    columns cover the edge of the frame it stands on: its right column
    counts as that edge."""
    img = shot(name)
    y = area["y"] + PANEL_TOP + 40
    x0, x1 = area["x"] + SIDE, area["x"] + area["w"] - 15
    starts = set()
    for x in range(x0, x1):
        c = img.getpixel((x, y))[:3]
        if c == EDGE or (c == PLAYHEAD and img.getpixel((x + 1, y))[:3] != PLAYHEAD):
            starts.add(x - area["x"])
    starts = sorted(starts)
    check(starts, "no panel cell edges on the timeline in %s" % name)
    background = img.getpixel((x1 - 2, y))[:3]
    end = starts[-1] + 1
    while area["x"] + end < x1 and img.getpixel((area["x"] + end, y))[:3] != background:
        end += 1
    return starts, end


def durations_on_screen(p, area, zoom, shot, name):
    starts, end = cells_on_screen(p, area, shot, name)
    bounds = starts + [end]
    return [round((b - a) / zoom) for a, b in zip(bounds, bounds[1:])], bounds


def drag(d, a, b, steps=10, pause=0.04):
    points = []
    for i in range(steps + 1):
        q = (round(a[0] + (b[0] - a[0]) * i / steps), round(a[1] + (b[1] - a[1]) * i / steps))
        # A move to where the pointer is would wait for a motion that never
        # comes: each point once.
        if not points or q != points[-1]:
            points.append(q)
    d.xdo("mousemove", *points[0])
    time.sleep(0.15)
    d.xdo("mousedown", 1)
    for x, y in points[1:]:
        d.xdo("mousemove", "--sync", x, y)
        time.sleep(pause)
    time.sleep(0.2)
    d.xdo("mouseup", 1)
    time.sleep(0.4)


def wait_for(what, test, timeout=30, step=0.2):
    end = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("%s within %d s" % (what, timeout))
        time.sleep(step)


def visible(p, name):
    return [w for w in p.widgets() if w["name"] == name and w["w"] > 0 and w["h"] > 0]


EDITING_LAYOUT = "Editing Timeline"


def choose_layout(p, key, times=1):
    """Steps the layouts combo box by `times` entries and waits for the
    layout to change (its widgets move, so the probe writes the new name)."""
    box = p.find(name="workspaceComboBox", timeout=30)
    p.click(box)
    time.sleep(0.5)
    for _ in range(times):
        p.d.xdo("key", key)
        time.sleep(0.1)
    p.d.xdo("key", "Return")
    wait_for("the layout did not change from %r" % box["text"],
             lambda: p.find(name="workspaceComboBox")["text"] != box["text"], timeout=20)
    time.sleep(1.0)


def show_timeline(p, shot):
    """The palette in its timeline mode, tall enough for the first track; the
    layout it was in and the steps down from it to the editing layout (or
    None when it stayed)."""
    if not visible(p, "panelTimelineArea"):
        p.click(p.find(name="timelineToolButton", timeout=30))
    area = p.find(name="panelTimelineArea", timeout=15)
    if area["h"] >= TRACK_TOP + TRACK_ROW + 5 and area["w"] >= 600:
        return area, None
    # The editing layout gives the timeline the room for its tracks: the
    # layouts combo box stepped down, one entry a time, until it shows.
    before = p.find(name="workspaceComboBox", timeout=30)["text"]
    steps = 0
    while p.find(name="workspaceComboBox")["text"] != EDITING_LAYOUT:
        check(steps < 6, "no %r layout below %r in the layouts box" % (EDITING_LAYOUT, before))
        choose_layout(p, "Down")
        steps += 1
    if not visible(p, "panelTimelineArea"):
        p.click(p.find(name="timelineToolButton", timeout=30))
    area = p.find(name="panelTimelineArea", timeout=15)
    shot("editing-layout")
    check(area["h"] >= TRACK_TOP + TRACK_ROW + 5 and area["w"] >= 600,
          "the timeline is too small for a track even in the editing layout: %d x %d" % (area["w"], area["h"]))
    return area, (before, steps)


def set_durations(p, area, shot, durations):
    zoom = set_zoom(p, 200)
    _, bounds = durations_on_screen(p, area, zoom, shot, "timeline-before-timing")
    # The play head stays on its frame while a ripple drag moves the cells
    # under it, and off an edge it reads as one: it goes to the first
    # frame, the one edge no drag moves, by a click on the header there.
    # (A run that drew its panels one after another leaves it on the last.)
    head = (area["x"] + bounds[0], area["y"] + HEADER // 2)
    drag(p.d, head, head)
    p.click(p.find(name="timelineRippleToolButton"))
    now, bounds = durations_on_screen(p, area, zoom, shot, "timeline-head-at-start")
    check(len(now) == len(durations), "the timeline shows %d panels, expected %d" % (len(now), len(durations)))
    print("durations before: %s at zoom %.2f" % (now, zoom))
    y = area["y"] + PANEL_TOP + PANEL_ROW // 2 - 5
    for i, want in enumerate(durations):
        if now[i] == want:
            continue
        # The edge at the panel's end: the next panel's start, or the last end.
        x = area["x"] + bounds[i + 1]
        drag(p.d, (x, y), (x + round((want - now[i]) * zoom), y))
        got, bounds = durations_on_screen(p, area, zoom, shot, "panel-%d-timed" % (i + 1))
        expected = durations[: i + 1] + now[i + 1:]
        check(got == expected, "after dragging panel %d's edge the timeline shows %s, expected %s" %
              (i + 1, got, expected))
        now = got
    p.click(p.find(name="timelineCursorToolButton"))
    return now


def drop_sound(p, ctx, area, wav, shot):
    """The WAV dragged from another program onto the first track at frame 0.
    The button goes up once the timeline draws where the clip would land,
    as a person waits for it; a drop that brought nothing is tried again."""
    sink = os.path.join(os.path.dirname(ctx["tool"]), "QuillDropSink")
    check(os.access(sink, os.X_OK), "no drag source program at " + sink)
    row = (area["x"] + SIDE + OFFSET_X + 1, area["y"] + TRACK_TOP + TRACK_ROW // 2)
    probe = (row[0] + 30, row[1] + 18)
    before = p.d.screenshot(os.path.join(ctx["scratch"], "before-drop.png")).getpixel(probe)

    def drawn():
        return p.d.screenshot(os.path.join(ctx["scratch"], "drop.png")).getpixel(probe) != before

    for attempt in range(2):
        log = open(os.path.join(ctx["art"], "drag-source.log"), "a")
        source = subprocess.Popen([sink, "source", wav], env=p.d.env, stdout=log, stderr=subprocess.STDOUT)
        try:
            p.d.wait_window("Drag Source", timeout=20)
            time.sleep(0.5)
            p.d.xdo("mousemove", 150, 100)
            time.sleep(0.15)
            p.d.xdo("mousedown", 1)
            for i in range(1, 17):
                p.d.xdo("mousemove", "--sync", round(150 + (row[0] - 150) * i / 16), round(100 + (row[1] - 100) * i / 16))
                time.sleep(0.05)
            end = time.monotonic() + 10
            while not drawn() and time.monotonic() < end:
                p.d.xdo("mousemove", row[0] + 1, row[1])
                time.sleep(0.1)
                p.d.xdo("mousemove", row[0], row[1])
                time.sleep(0.3)
            shot("sound-over-track")
            p.d.xdo("mouseup", 1)
            time.sleep(0.5)
        finally:
            source.terminate()
            source.wait()
            log.close()
        # The notice that the file is copied into the project.
        try:
            p.click(p.find(cls="QPushButton", text="Continue", timeout=20))
            break
        except Failure:
            shot("sound-drop-%d-brought-nothing" % (attempt + 1))
            if attempt:
                raise Failure("dropping the WAV on the first track brought no import notice, twice")
    wait_for("no clip appeared on the first track", drawn, timeout=20, step=0.5)
    shot("sound-dropped")


def playhead_x(img, area):
    y = area["y"] + 5
    xs = [x for x in range(area["x"] + SIDE, area["x"] + area["w"] - 15)
          if img.getpixel((x, y))[0] > 120 and img.getpixel((x, y))[1] < 80]
    return xs[0] if xs else None


def play_and_stop(p, area, shot):
    play = p.find(name="playToolButton")
    p.click(play)
    a = playhead_x(shot("playing"), area)
    time.sleep(0.7)
    b = playhead_x(shot("still-playing"), area)
    check(a is not None and b is not None and a != b,
          "the play head did not move while playing (%s, then %s)" % (a, b))
    # Without a sound device (as under Xvfb) the person is told once that
    # sound is off, and the playback goes on meanwhile.
    told = sound_off_notice(p)
    if told:
        shot("sound-off-told")
        p.click(told)
        time.sleep(0.5)
    # Off the button and back: a move to where the pointer already is would
    # wait for a motion that never comes.
    p.d.xdo("mousemove", play["x"] - 20, play["y"] - 20)
    p.click(p.find(name="playToolButton"))
    time.sleep(0.5)
    a = playhead_x(shot("stopped"), area)
    time.sleep(0.8)
    b = playhead_x(shot("still-stopped"), area)
    check(a == b, "the play head went on after Stop (%s, then %s)" % (a, b))
    check(not sound_off_notice(p, wait=0.5), "the sound-off notice came a second time")


def sound_off_notice(p, wait=3.0):
    """The OK button of the box saying sound is off, when it shows."""
    end = time.monotonic() + wait
    while time.monotonic() < end:
        widgets = p.widgets()
        if any(w["cls"] == "QLabel" and w["text"].startswith("Sound is off") for w in widgets):
            ok = [w for w in widgets if w["cls"] == "QPushButton" and w["text"] in ("OK", "&OK")]
            if ok:
                return ok[0]
        time.sleep(0.2)
    return None


# ---- the export dialog -------------------------------------------------------

TABS = [("Image Sequence", "imageGroupBox"), ("Video", "videoGroupBox"), ("PDF", "exportPDFGroupBox"),
        ("3D Scene", "exportScene3DGroupBox"), ("Edit XML", "exportFinalCutProXMLGroupBox"),
        ("Project XML", "exportProjectXMLGroupBox"), ("Project", "exportProjectGroupBox")]


def open_tab(p, index):
    """Clicks the export dialog's tab `index`: the tabs share the bar by the
    length of their titles."""
    bar = p.find(cls="QTabBar")
    chars = [len(t) + 5 for t, _ in TABS]
    left = sum(chars[:index]) + chars[index] / 2
    x = bar["x"] + round(min(bar["w"], sum(chars) * 7.2) * left / sum(chars))
    p.click({"x": x, "y": bar["y"], "w": 0, "h": bar["h"]}, dx=0)
    return wait_for("tab %r did not open" % TABS[index][0], lambda: visible(p, TABS[index][1]), timeout=5)[0]


def ensure(p, name, on=True):
    """Ticks or clears a check box. The probe writes its map as widgets show,
    move or hide, not as a box is ticked: its state is the one the box had
    when its page showed, so each box is clicked at most once."""
    w = p.find(name=name)
    if p.checked(w) != on:
        p.click(w, dx=8)


def run_export(p, ctx, parent, folder, shot):
    p.menu("File", "Export...")
    end = time.monotonic() + 5
    while time.monotonic() < end and not visible(p, "imageGroupBox"):
        save = [w for w in p.widgets() if w["cls"] == "QPushButton" and w["text"] in ("Save", "&Save")]
        if save:
            shot("export-save-first")
            p.click(save[0])
            break
        time.sleep(0.2)
    image = p.find(name="imageGroupBox", timeout=30)
    clear_and_type(p, p.find(name="exportParentDirectoryLineEdit"), parent)
    clear_and_type(p, p.find(name="exportDirectoryLineEdit"), folder)
    clear_and_type(p, p.find(name="projectNameLineEdit"), "")
    checks = {}

    # Image sequence: PNG, the full picture only, no guides or overlays,
    # each file led by its story position.
    p.click(image, dx=10, dy=10)
    clear_and_type(p, p.find(name="filenameSuffixLineEdit"), "_image")
    check(p.find(name="fileTypeComboBox")["text"].startswith("PNG"), "the image file type is not PNG")
    ensure(p, "filenamePrefixSequenceCheckBox")
    ensure(p, "exportSkipZeroPanelsCheckBox")
    ensure(p, "exportFullImageCheckBox")
    for name in ("exportCanvasImageCheckBox", "exportStageImageCheckBox", "canvasOriginCheckBox",
                 "actionSafeRegionCheckBox", "titleSafeRegionCheckBox", "panelNameCheckBox",
                 "panelTimecodeCheckBox", "panelFocalLengthCheckBox", "panelDialogueCheckBox",
                 "panelActionCheckBox", "panelCameraCheckBox", "panelColourTagCheckBox"):
        ensure(p, name, False)
    shot("export-image-sequence")

    # Video: MP4 with its sound.
    p.click(open_tab(p, 1), dx=10, dy=10)
    check(p.find(name="videoFileTypeComboBox")["text"].startswith("MP4"), "the video type is not MP4")
    ensure(p, "videoAudioExportCheckBox")
    checks["video"] = (p.find(name="videoResolutionXLineEdit")["text"], p.find(name="videoResolutionYLineEdit")["text"])
    shot("export-video")

    # PDF: the landscape grid, three by three.
    p.click(open_tab(p, 2), dx=10, dy=10)
    ensure(p, "pdfLanscapeGridRadioButton")
    shot("export-pdf")

    # Edit XML: panels and sound at custom timing.
    p.click(open_tab(p, 4), dx=10, dy=10)
    check(p.find(name="finalCutEditPlaybackTypeComboBox")["text"] == "Custom", "the edit XML timing is not Custom")
    ensure(p, "finalCutEditPanelsCheckBox")
    ensure(p, "finalCutEditAudioCheckBox")
    shot("export-edit-xml")

    p.click(open_tab(p, 5), dx=10, dy=10)
    shot("export-project-xml")

    out = os.path.join(parent, folder)
    started = time.monotonic()
    p.click(p.find(name="exportPushButton"))
    seen_progress = False
    while True:
        widgets = p.widgets()
        boxes = [w for w in widgets if w["cls"] == "QMessageBox"]
        if boxes:
            texts = [w["text"] for w in widgets if w["cls"] == "QLabel" and w["text"]]
            shot("export-message")
            raise Failure("the export ended with a message: %s" % " | ".join(texts))
        progress = [w for w in widgets if w["cls"] == "QProgressBarDialog"]
        if progress and not seen_progress:
            seen_progress = True
            shot("export-progress")
        dialog_gone = not [w for w in widgets if w["name"] in ("imageGroupBox", "exportPDFGroupBox",
                                                               "exportProjectXMLGroupBox", "videoGroupBox")]
        files = exported(out)
        if dialog_gone and not progress and all(files.values()):
            seconds = time.monotonic() - started
            break
        if time.monotonic() - started > 400:
            shot("export-stuck")
            raise Failure("the export did not end within 400 s; files so far %s" % files)
        time.sleep(0.2)
    shot("export-done")
    print("export of %d panels: %.1f s (progress dialog %s)" % (len(ctx["panels"]), seconds,
                                                                  "shown" if seen_progress else "not seen"))
    return files, seconds, checks


def exported(folder):
    """The export's files by kind (an empty list while none are in place);
    files are renamed into place last, so a listed file is whole."""
    def kind(pattern):
        return sorted(f for f in glob.glob(os.path.join(glob.escape(folder), pattern)) if os.path.isfile(f))
    return {"png": kind("*.png"), "mp4": kind("*.mp4"), "pdf": kind("*.pdf"),
            "fcp7": kind("*_editXML.xml"), "project_xml": kind("*_projectXML.xml")}


# ---- outside checks ----------------------------------------------------------

def run_tool(args, what):
    r = subprocess.run(args, capture_output=True, text=True)
    check(r.returncode == 0, "%s failed: %s" % (what, (r.stderr or r.stdout).strip()))
    return r.stdout


def check_movie(movie, durations, fps):
    info = json.loads(run_tool(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                "stream=codec_type,codec_name,nb_read_frames,r_frame_rate,sample_rate",
                                "-of", "json", movie], "ffprobe"))
    streams = info.get("streams", [])
    kinds = sorted((s.get("codec_type"), s.get("codec_name")) for s in streams)
    check(kinds == [("audio", "aac"), ("video", "h264")], "the movie's streams are %s" % kinds)
    video = next(s for s in streams if s["codec_type"] == "video")
    frames = int(video.get("nb_read_frames", 0))
    check(frames == sum(durations), "the movie has %d frames, the panels last %d" % (frames, sum(durations)))
    num, den = video["r_frame_rate"].split("/")
    check(abs(int(num) / int(den) - fps) < 0.01, "the movie runs at %s frames a second, not %d" %
          (video["r_frame_rate"], fps))
    samples = decoded_audio(movie)
    found = onsets(samples, gap=RATE // 20)
    want = [round(t * RATE) for t in click_times(durations, fps)]
    print("clicks in the movie at samples %s, panel changes at %s" % (found, want))
    check(len(found) == len(want), "the movie's sound has %d clicks, expected %d" % (len(found), len(want)))
    worst = max(abs(a - b) for a, b in zip(found, want))
    check(worst <= AAC_FRAME, "a click lies %d samples from its panel change (at most %d)" % (worst, AAC_FRAME))
    return {"frames": frames, "worst_click_offset": worst}


def check_pdf(pdf, references, scratch):
    """Pages for a 3 x 3 grid, and in the frames of each page, story order
    along the rows, each panel's own picture: ink where the saved panel has
    ink and none where it has none."""
    from PIL import Image
    info = run_tool(["pdfinfo", pdf], "pdfinfo")
    pages = int(next(l.split()[1] for l in info.splitlines() if l.startswith("Pages:")))
    want = (len(references) + 8) // 9
    check(pages == want, "the PDF has %d pages for %d panels in a 3 x 3 grid, expected %d" %
          (pages, len(references), want))
    prefix = os.path.join(scratch, "pdf-page")
    run_tool(["pdftoppm", "-r", "72", "-png", pdf, prefix], "pdftoppm")
    frames = []
    for page in sorted(glob.glob(prefix + "*.png")):
        img = Image.open(page).convert("RGB")
        boxes = picture_frames(img)
        check(len(boxes) <= 9, "a page of the PDF has %d picture frames" % len(boxes))
        frames += [(img, b) for b in boxes]
    check(len(frames) == len(references), "the PDF frames %d pictures for %d panels" % (len(frames), len(references)))
    worst = 1.0
    for k, ((img, (x0, y0, x1, y1)), ref) in enumerate(zip(frames, references)):
        cell = img.crop((x0 + 2, y0 + 2, x1 - 1, y1 - 1))
        picture = Image.open(ref).convert("RGB").resize(cell.size, Image.BOX)
        found, missing = ink_overlap(picture, cell), ink_overlap(cell, picture)
        worst = min(worst, found, missing)
        check(found >= 0.8 and missing >= 0.8,
              "the PDF's picture %d is not panel %d's: %.0f %% of its ink is in the PDF, %.0f %% of the PDF's in it" %
              (k + 1, k + 1, found * 100, missing * 100))
    return worst


def ink(img):
    """Where a picture is not near white, as a mask."""
    return img.convert("L").point(lambda v: 255 if v < 200 else 0)


def ink_overlap(a, b):
    """The share of a's ink that has ink of b within two pixels (1 for no ink)."""
    from PIL import ImageChops, ImageFilter
    mine = ink(a)
    total = sum(1 for v in mine.getdata() if v)
    if total == 0:
        return 1.0
    near = ink(b).filter(ImageFilter.MaxFilter(5))
    return sum(1 for v in ImageChops.multiply(mine, near).getdata() if v) / total


def picture_frames(img):
    """The pictures' frames on a page: pairs of dark lines of the same
    extent, a fifth of the page wide or more, that bound a box wider than
    high; in reading order."""
    w, h = img.size
    px = img.load()
    runs = {}
    for y in range(h):
        x = 0
        while x < w:
            if max(px[x, y]) < 100:
                start = x
                while x < w and max(px[x, y]) < 100:
                    x += 1
                if x - start >= w // 5:
                    runs.setdefault((start, x), []).append(y)
            x += 1
    boxes = []
    for (x0, x1), ys in runs.items():
        # Lines one or two pixels thick count once.
        lines = [y for i, y in enumerate(ys) if i == 0 or y - ys[i - 1] > 2]
        for top, bottom in zip(lines, lines[1:]):
            if 0.3 * (x1 - x0) <= bottom - top <= x1 - x0:
                boxes.append((x0, top, x1, bottom))
    return sorted(boxes, key=lambda b: (b[1] // 10, b[0]))


def relaxng(xml, schema):
    r = subprocess.run(["xmllint", "--noout", "--relaxng", os.path.join(SCHEMAS, schema), xml],
                       capture_output=True, text=True)
    check(r.returncode == 0, "%s does not match %s: %s" % (os.path.basename(xml), schema, r.stderr.strip()))


def schema_rejects(xml, schema, scratch, name, mutate):
    """A copy of the file broken by `mutate` (an element taken away or put
    in the wrong parent) must fail the schema: the schema is strict."""
    import xml.etree.ElementTree as ET
    tree = ET.parse(xml)
    mutate(tree.getroot())
    broken = os.path.join(scratch, name + ".xml")
    tree.write(broken, encoding="utf-8", xml_declaration=True)
    r = subprocess.run(["xmllint", "--noout", "--relaxng", os.path.join(SCHEMAS, schema), broken],
                       capture_output=True, text=True)
    check(r.returncode != 0, "%s accepts %s" % (schema, name))


def without(parent_path, child):
    def mutate(root):
        parent = root.find(parent_path)
        parent.remove(parent.find(child))
    return mutate


def moved(child_path, new_parent_path):
    def mutate(root):
        parent_path, name = child_path.rsplit("/", 1)
        parent = root.find(parent_path)
        node = parent.find(name)
        parent.remove(node)
        root.find(new_parent_path).append(node)
    return mutate


def added(parent_path, child):
    def mutate(root):
        import xml.etree.ElementTree as ET
        ET.SubElement(root.find(parent_path), child)
    return mutate


def check_schemas(fcp7, project_xml, scratch):
    relaxng(fcp7, "fcp7-xmeml.rng")
    relaxng(project_xml, "project-xml.rng")
    clip = "./sequence/media/video/track/clipitem"
    schema_rejects(fcp7, "fcp7-xmeml.rng", scratch, "edit-xml-without-start", without(clip, "start"))
    schema_rejects(fcp7, "fcp7-xmeml.rng", scratch, "edit-xml-rate-in-media", moved("./sequence/rate", "./sequence/media"))
    schema_rejects(fcp7, "fcp7-xmeml.rng", scratch, "edit-xml-sound-clip-in-video",
                   moved("./sequence/media/audio/track/clipitem", "./sequence/media/video/track"))
    # The document type wants an effect in every filter and nothing in
    # media but video and audio.
    schema_rejects(fcp7, "fcp7-xmeml.rng", scratch, "edit-xml-empty-filter", added(clip, "filter"))
    schema_rejects(fcp7, "fcp7-xmeml.rng", scratch, "edit-xml-flag-in-media",
                   moved("./sequence/ismasterclip", "./sequence/media"))
    schema_rejects(project_xml, "project-xml.rng", scratch, "project-xml-without-rate",
                   without("./document/project", "framesPerSecond"))
    schema_rejects(project_xml, "project-xml.rng", scratch, "project-xml-canvas-in-stage",
                   moved("./document/panels/panel/canvas", "./document/panels/panel/stage"))


def panel_files(tool, qmz):
    out = run_tool([tool, "project-panels", qmz], "QuillE2ETool project-panels")
    return [l.split("\t", 1)[1] for l in out.splitlines() if l.startswith("panel=")]


def panel_pictures(tool, qmz, scratch):
    """Each saved panel as QuillE2ETool draws it, in story order."""
    out = []
    for i, panel in enumerate(panel_files(tool, qmz)):
        ppm = os.path.join(scratch, "panel-%d.ppm" % i)
        run_tool([tool, "panel-ppm", panel, ppm], "QuillE2ETool panel-ppm")
        out.append(ppm)
    return out


def check_pngs(pngs, references, scratch):
    check(len(pngs) == len(references), "%d PNG files for %d panels" % (len(pngs), len(references)))
    worst = 0.0
    for i, (png, ppm) in enumerate(zip(pngs, references)):
        check(os.path.basename(png).startswith("%03d-" % (i + 1)), "%s is not led by position %d" % (png, i + 1))
        size = run_tool(["identify", "-format", "%wx%h", png], "identify").strip()
        reference = os.path.join(scratch, "panel-%d.png" % i)
        run_tool(["convert", ppm, "-resize", size + "!", reference], "convert")
        r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "8%", png, reference, "null:"],
                           capture_output=True, text=True)
        check(r.returncode in (0, 1), "compare failed on %s: %s" % (png, r.stderr.strip()))
        differ = float(r.stderr.split()[0])
        w, h = (int(v) for v in size.split("x"))
        share = differ / (w * h)
        worst = max(worst, share)
        check(share <= 0.005, "%s differs from the saved panel in %.2f %% of its pixels" %
              (os.path.basename(png), share * 100))
    return worst


def qmz_of(folder):
    found = glob.glob(os.path.join(glob.escape(folder), "*.qmz"))
    check(len(found) == 1, "the project folder %s holds %d project files" % (folder, len(found)))
    return found[0]


def project_xml_fps(path):
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    node = root.find("./document/project/framesPerSecond")
    check(node is not None, "the project XML has no frame rate")
    return int(node.text)


def fcp7_timecode_frame(path):
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    return root.findtext("./sequence/timecode/string"), int(root.findtext("./sequence/timecode/frame"))


def fcp7_clips(path):
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    audio = root.find("./sequence/media/audio")
    check(audio is not None, "the edit XML has no audio")
    out = []
    for k, track in enumerate(audio.findall("track")):
        for item in track.findall("clipitem"):
            out.append({"track": k, "name": item.findtext("name"), "start": int(item.findtext("start")),
                        "end": int(item.findtext("end")), "file": item.findtext("file/name")})
    stills = [int(c.findtext("end")) - int(c.findtext("start"))
              for c in root.findall("./sequence/media/video/track/clipitem")]
    return out, stills


# ---- the run -----------------------------------------------------------------

def time_and_export(p, ctx):
    shot = ctx["shot"]
    scratch = ctx["scratch"]
    panels = ctx["panels"]
    check(len(panels) == len(DURATIONS), "the run has %d panels, timing is for %d" % (len(panels), len(DURATIONS)))
    area, layout = show_timeline(p, shot)
    shot("timeline")
    durations = set_durations(p, area, shot, DURATIONS)
    print("durations set by dragging edges: %s" % durations)

    # The sound is made before the export tells the frame rate: the rate of
    # the project file on disk (a new project's is written at once), checked
    # against the exported project XML below.
    lines = run_tool([ctx["tool"], "project-timing", qmz_of(ctx["project"])], "QuillE2ETool project-timing")
    fps = int(next(l[4:] for l in lines.splitlines() if l.startswith("fps=")))
    wav = os.path.join(scratch, "clicks.wav")
    seconds = sum(durations) / fps
    write_clicks(wav, click_times(durations, fps), seconds)
    drop_sound(p, ctx, area, wav, shot)
    play_and_stop(p, area, shot)

    parent = os.path.join(scratch, "exports")
    os.makedirs(parent, exist_ok=True)
    files, export_seconds, _ = run_export(p, ctx, parent, "Animatic", shot)
    for kind, paths in files.items():
        check(paths, "the export wrote no %s file" % kind)
    for kind in ("mp4", "pdf", "fcp7", "project_xml"):
        check(len(files[kind]) == 1, "the export wrote %d %s files" % (len(files[kind]), kind))

    check_schemas(files["fcp7"][0], files["project_xml"][0], scratch)
    check(project_xml_fps(files["project_xml"][0]) == fps, "the project runs at another frame rate than %d" % fps)
    timecode = fcp7_timecode_frame(files["fcp7"][0])
    check(timecode == ("01:00:00:00", 3600 * fps),
          "the edit XML's timecode is %s, one hour at %d fps is frame %d" % (timecode, fps, 3600 * fps))
    clips, stills = fcp7_clips(files["fcp7"][0])
    check(stills == durations, "the edit XML times the panels %s, expected %s" % (stills, durations))
    check(len(clips) == 1 and clips[0]["track"] == 0 and clips[0]["start"] == 0 and
          clips[0]["file"] == "clicks.wav" and clips[0]["end"] == sum(durations),
          "the edit XML's sound clips are %s" % clips)
    movie = check_movie(files["mp4"][0], durations, fps)
    references = panel_pictures(ctx["tool"], qmz_of(ctx["project"]), scratch)
    check(len(references) == len(panels), "the saved project holds %d panels, the run %d" %
          (len(references), len(panels)))
    overlap = check_pdf(files["pdf"][0], references, scratch)
    worst = check_pngs(files["png"], references, scratch)
    print("outside checks passed: %d frames, clicks within %d samples, PDF pictures' ink matched at %.0f %% or "
          "more, PNGs within %.3f %% of the saved panels" %
          (movie["frames"], movie["worst_click_offset"], overlap * 100, worst * 100))

    # Back to the layout the run came in.
    if layout is not None:
        name, steps = layout
        choose_layout(p, "Up", steps)
        check(p.find(name="workspaceComboBox")["text"] == name, "the run did not get back to the %r layout" % name)
    p.find(name="m_canvasGLContainerWidget", timeout=30)
    shot("back-to-canvas")
    exports = {"png": os.path.dirname(files["png"][0])}
    for kind in ("mp4", "pdf", "fcp7", "project_xml"):
        exports[kind] = files[kind][0]
    # The clip as project-timing reads it back once saved: the track's
    # index, times in microseconds (the clip lasts as long as the WAV) and
    # the file's name.
    with wave.open(wav) as w:
        out_us = round(w.getnframes() * 1000000 / w.getframerate())
    return {"durations": durations, "fps": fps,
            "clips": [{"track": 0, "file": "clicks.wav", "in_us": 0, "out_us": out_us,
                       "in_frames": 0, "out_frames": sum(durations)}],
            "export_seconds": export_seconds, "exports": exports}


def standalone(desktop, program, tool, artefacts, scratch):
    shots = [0]

    def shot(name):
        shots[0] += 1
        time.sleep(0.3)
        return desktop.screenshot(os.path.join(artefacts, "%02d-%s.png" % (shots[0], name)))

    folder = os.path.join(scratch, "projects", "Animatic")
    run_tool([tool, "make-drawn-project", folder, "Animatic", str(len(DURATIONS)), PANEL_SIZE[0], PANEL_SIZE[1]],
             "QuillE2ETool make-drawn-project")
    qmz = os.path.join(folder, "Animatic.qmz")
    p = Program(desktop, program, [qmz], os.path.join(scratch, "probe"), os.path.join(artefacts, "program.log"))
    desktop.wait_window("Quillmere", timeout=90)
    p.dismiss_notices()
    desktop.wait_window("Animatic.qmz", timeout=90)
    p.dismiss_notices()
    p.find(name="m_canvasGLContainerWidget", timeout=30)
    shot("opened")
    ctx = {"tool": tool, "art": artefacts, "scratch": scratch, "project": folder,
           "panels": ["Panel %d" % (i + 1) for i in range(len(DURATIONS))], "shot": shot}
    result = time_and_export(p, ctx)
    with open(os.path.join(artefacts, "result.json"), "w") as f:
        json.dump({k: v for k, v in result.items()}, f, indent=1)

    # The export saved the project first; what changed after it (the
    # layout) Ctrl+S saves now, if anything.
    desktop.xdo("search", "--onlyvisible", "--name", "Animatic.qmz", "windowfocus", "--sync")
    desktop.xdo("key", "ctrl+s")
    time.sleep(3)
    lines = run_tool([tool, "project-timing", qmz], "QuillE2ETool project-timing").splitlines()
    saved = [int(l.split("\t")[1]) for l in lines if l.startswith("panel=")]
    check(saved == result["durations"], "the saved durations are %s, set %s" % (saved, result["durations"]))
    clips = [l[5:].split("\t") for l in lines if l.startswith("clip=")]
    want = result["clips"][0]
    check(len(clips) == 1 and int(clips[0][0]) == want["track"] and int(clips[0][2]) == want["in_us"] and
          abs(int(clips[0][3]) - want["out_us"]) <= 1000 and os.path.basename(clips[0][6]) == want["file"],
          "the saved clips are %s, the run imported %s" % (clips, result["clips"]))
    print("saved: durations %s, the sound clip 0-%s us on the first track" % (saved, clips[0][3]))
    p.menu("File", "Exit")
    check(p.wait_exit(60, os.path.join(artefacts, "exit-stuck.png")) == 0, "the program did not end with status 0")


def main():
    program, tool, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    return run_on_desktop("quill-animatic-export.",
                          lambda desktop, scratch: standalone(desktop, program, tool, artefacts, scratch))


if __name__ == "__main__":
    sys.exit(main())
