#!/usr/bin/env python3
"""Reads a Final Cut Pro 7 XML file the way an editing program would, with
xml.etree only, and compares it with what the program's timeline shows.

Usage: fcp7xml_check.py FILE.xml EXPECTED.json

EXPECTED holds "video": [[name, start, end], ...], "audio": a list of
tracks, each [[name, start, end, in, out], ...], and "duration", the
sequence's length in frames. Every pathurl must name an
existing file once percent-decoded."""
import json
import os
import sys
import urllib.parse
import xml.etree.ElementTree as ET


def fail(message):
    print(message)
    sys.exit(1)


def number(item, tag):
    node = item.find(tag)
    if node is None or node.text is None:
        fail("clip item %r has no %s" % (item.get("id"), tag))
    return int(node.text)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    with open(sys.argv[2], encoding="utf-8") as f:
        expected = json.load(f)
    if root.tag != "xmeml" or root.get("version") != "5":
        fail("root is %s version %s" % (root.tag, root.get("version")))
    sequences = root.findall("sequence")
    if len(sequences) != 1:
        fail("%d sequences" % len(sequences))
    seq = sequences[0]
    fps = int(seq.find("rate/timebase").text)
    ids = set()
    for item in root.iter("clipitem"):
        if item.get("id") in ids:
            fail("clip item id %r twice" % item.get("id"))
        ids.add(item.get("id"))
        if number(item, "out") - number(item, "in") != number(item, "end") - number(item, "start"):
            fail("clip item %r: source range and place differ in length" % item.get("id"))
    for url in root.iter("pathurl"):
        prefix = "file://localhost"
        if not url.text.startswith(prefix + "/"):
            fail("pathurl %r" % url.text)
        path = urllib.parse.unquote(url.text[len(prefix):])
        if not os.path.isfile(path):
            fail("pathurl %r names no file (%s)" % (url.text, path))
    video = seq.findall("media/video/track")
    if len(video) != 1:
        fail("%d video tracks" % len(video))
    got = [[i.find("name").text, number(i, "start"), number(i, "end")] for i in video[0].findall("clipitem")]
    if got != expected["video"]:
        fail("video %r, expected %r" % (got, expected["video"]))
    duration = int(seq.find("duration").text)
    if duration != expected["duration"]:
        fail("sequence duration %d, expected %d" % (duration, expected["duration"]))
    audio = []
    for track in seq.findall("media/audio/track"):
        audio.append([[i.find("name").text, number(i, "start"), number(i, "end"), number(i, "in"), number(i, "out")]
                      for i in track.findall("clipitem")])
    if audio != expected["audio"]:
        fail("audio %r, expected %r" % (audio, expected["audio"]))
    print("ok %d stills, %d audio tracks at %d fps" % (len(got), len(audio), fps))


main()
