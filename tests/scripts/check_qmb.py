"""Decodes a brush library file with cbor2 and checks its layout.

Usage: check_qmb.py FILE BRUSHES TEXTURES
Prints OK and exits 0 when the file holds the expected record layout.
"""
import struct
import sys
import zlib

import cbor2

BRUSH_KEYS = ["label", "abbreviatedLabel", "uuid", "radius", "shape", "rotation", "flow", "position",
              "fallOff", "opacity", "spacing", "stabilisation", "lockTransparency", "behind", "smoothing",
              "sampleTexture", "patternTexture"]
SUB_KEYS = {
    "radius": ["value", "dynamics", "min", "jitter"],
    "shape": ["value", "dynamics", "min", "jitter"],
    "rotation": ["value", "dynamics", "flipX", "flipY", "jitter"],
    "flow": ["value", "dynamics", "min", "jitter"],
    "position": ["dynamics", "jitterX", "jitterY"],
    "fallOff": ["value", "min", "jitter"],
    "sampleTexture": ["uuid", "active", "invert", "brightness", "contrast"],
    "patternTexture": ["uuid", "active", "opacity", "mode", "invert", "scale", "brightness", "contrast"],
}
TEXTURE_KEYS = ["label", "size", "width", "height", "compression", "data"]

problems = []


def expect(cond, what):
    if not cond:
        problems.append(what)


def check_folder(folder, brushes, depth=0):
    expect(list(folder) == ["uuid", "label", "collapsed", "children"], "folder keys %r" % list(folder))
    expect(isinstance(folder["collapsed"], bool), "collapsed is not a bool")
    for uuid, child in folder["children"].items():
        if child["type"] == "brush":
            expect(uuid in brushes, "folder names a brush missing from Brushes: " + uuid)
        elif child["type"] == "folder":
            expect(list(child) == ["type", "folder"], "folder child keys %r" % list(child))
            check_folder(child["folder"], brushes, depth + 1)
        else:
            problems.append("unexpected child type %r" % child["type"])


def main():
    path, want_brushes, want_textures = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    raw = open(path, "rb").read()
    doc = cbor2.loads(raw)
    expect(list(doc) == ["FileType", "FileVersion", "Brushes", "Folders", "Textures"], "top keys %r" % list(doc))
    expect(doc["FileType"] == "QuillmereBrush", "FileType")
    expect(doc["FileVersion"] == "020021", "FileVersion")
    expect(len(doc["Brushes"]) == want_brushes, "brush count %d" % len(doc["Brushes"]))
    for uuid, rec in doc["Brushes"].items():
        expect(list(rec) == BRUSH_KEYS, "brush keys %r" % list(rec))
        expect(rec["uuid"] == uuid, "brush uuid differs from its key")
        for key, subkeys in SUB_KEYS.items():
            expect(list(rec[key]) == subkeys, "%s keys %r" % (key, list(rec[key])))
        for key in ("opacity", "spacing"):
            expect(isinstance(rec[key], float), key + " is not a float")
        expect(isinstance(rec["stabilisation"], int), "stabilisation is not an integer")
        expect(rec["smoothing"] in (True, False), "smoothing is not a bool")
    check_folder(doc["Folders"], doc["Brushes"])
    expect(len(doc["Textures"]) == want_textures, "texture count %d" % len(doc["Textures"]))
    for uuid, tex in doc["Textures"].items():
        expect(list(tex) == TEXTURE_KEYS, "texture keys %r" % list(tex))
        expect(tex["compression"] == "zlib", "compression %r" % tex["compression"])
        pixels = zlib.decompress(tex["data"])
        expect(len(pixels) == tex["size"], "texture size %d vs %d" % (len(pixels), tex["size"]))
        expect(tex["size"] % (tex["width"] * tex["height"]) == 0, "texture size is not whole channels")
    # The library writes single-precision floats only.
    value_at = raw.find(b"\x65value")
    expect(value_at >= 0 and raw[value_at + 6] == 0xFA, "radius value is not a single-precision float")
    if problems:
        print("\n".join(problems))
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
