#!/usr/bin/env python3
"""Edits our Final Cut Pro 7 XML export of the 12-panel board as an editor
would, and writes the result:

    make_fcp7_editor_cut.py tests/data/fcp7/board-export.xml \
        tests/data/fcp7/board-editor-cut.xml

The cut: panel 2 trimmed to 18 frames and panel 9 to 12, panels 4, 5, 6
reordered to 6, 4, 5, panel 7 removed, a 10-frame gap before panel 10, a new
still "new still.png" of 30 frames before panel 12, a cross dissolve between
panels 10 and 11 (their shared edge -1, as editing programs write it) and a
Gaussian blur filter left on panel 3.
"""
import copy
import sys
import xml.etree.ElementTree as ET

LENGTHS = {2: 18, 9: 12}
ORDER = [1, 2, 3, 6, 4, 5, 8, 9, "gap", 10, 11, "new", 12]
GAP = 10
NEW_LENGTH = 30


def set_text(parent, tag, value):
    node = parent.find(tag)
    if node is None:
        node = ET.SubElement(parent, tag)
    node.text = str(value)


def place(item, start, end, length):
    set_text(item, "start", start)
    set_text(item, "end", end)
    clip_in = item.find("in")
    if clip_in is not None:
        set_text(item, "out", int(clip_in.text) + length)


def main(source, target):
    tree = ET.parse(source)
    root = tree.getroot()
    sequence = root.find("sequence")
    track = sequence.find("media/video/track")
    items = track.findall("clipitem")
    if len(items) != 12:
        sys.exit("expected the 12-panel board, found %d clips" % len(items))
    for item in items:
        track.remove(item)

    new = copy.deepcopy(items[11])
    new.set("id", "clipitem-new-still")
    set_text(new, "name", "new still.png")
    for history in new.findall("itemhistory"):
        new.remove(history)
    media = new.find("file")
    media.set("id", "file-new-still")
    set_text(media, "name", "new_still.png")
    set_text(media, "pathurl", "file://localhost/Users/editor/Board%20Export/new_still.png")

    blur = ET.SubElement(items[2], "filter")
    effect = ET.SubElement(blur, "effect")
    set_text(effect, "name", "Gaussian Blur")
    set_text(effect, "effectid", "gaussianblur")
    set_text(effect, "effecttype", "filter")
    set_text(effect, "mediatype", "video")
    parameter = ET.SubElement(effect, "parameter")
    set_text(parameter, "parameterid", "radius")
    set_text(parameter, "name", "Radius")
    set_text(parameter, "value", "2")

    # Track items keep their place among the track's other children.
    insert_at = 0
    at = 0
    placed = {}
    for entry in ORDER:
        if entry == "gap":
            at += GAP
            continue
        item = new if entry == "new" else items[entry - 1]
        length = NEW_LENGTH if entry == "new" else LENGTHS.get(entry, 24)
        place(item, at, at + length, length)
        placed[entry] = item
        track.insert(insert_at, item)
        insert_at += 1
        if entry == 10:
            transition_index = insert_at
        at += length

    cut = int(placed[11].find("start").text)
    set_text(placed[10], "end", -1)
    set_text(placed[11], "start", -1)
    transition = ET.Element("transitionitem")
    set_text(transition, "start", cut - 4)
    set_text(transition, "end", cut + 4)
    set_text(transition, "alignment", "center")
    effect = ET.SubElement(transition, "effect")
    set_text(effect, "name", "Cross Dissolve")
    set_text(effect, "effectid", "Cross Dissolve")
    set_text(effect, "effecttype", "transition")
    set_text(effect, "mediatype", "video")
    track.insert(transition_index, transition)

    set_text(sequence, "duration", at)
    ET.indent(tree, "  ")
    with open(target, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE xmeml>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
