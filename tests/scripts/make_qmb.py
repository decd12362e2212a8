"""Writes a brush library file from the published field list with cbor2.

Usage: make_qmb.py FILE
One brush "Charcoal" with a 4 x 2 tip texture, inside a folder "Dry Media"
of a root folder "Library".
"""
import struct
import sys
import zlib

import cbor2


class F32:
    """A value written as a single-precision float (head FA), as the library
    writes every float; cbor2 alone would write doubles."""

    def __init__(self, value):
        self.value = value


def encode_f32(encoder, value):
    encoder.write(b"\xfa" + struct.pack(">f", value.value))


def main():
    brush_uuid = "0c6f2a3e-6d1b-4a8e-9b55-3f2d4b7a1c11"
    tip_uuid = "5d9e1b2a-0f3c-4e6d-8a7b-9c1d2e3f4a5b"
    folder_uuid = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d"
    tip_pixels = bytes([0, 64, 128, 255, 255, 128, 64, 0])
    brush = {
        "label": "Charcoal",
        "abbreviatedLabel": "Ch",
        "uuid": brush_uuid,
        "radius": {"value": F32(24.0), "dynamics": 1, "min": F32(0.25), "jitter": F32(0.0)},
        "shape": {"value": F32(0.5), "dynamics": 0, "min": F32(0.0), "jitter": F32(0.0)},
        "rotation": {"value": F32(1.5), "dynamics": 4, "flipX": True, "flipY": False, "jitter": F32(0.1)},
        "flow": {"value": F32(0.75), "dynamics": 1, "min": F32(0.0), "jitter": F32(0.0)},
        "position": {"dynamics": 0, "jitterX": F32(0.0), "jitterY": F32(0.5)},
        "fallOff": {"value": F32(0.3), "min": F32(0.0), "jitter": F32(0.0)},
        "opacity": F32(0.9),
        "spacing": F32(0.1),
        "stabilisation": 12,
        "lockTransparency": False,
        "behind": True,
        "smoothing": True,
        "sampleTexture": {"uuid": tip_uuid, "active": True, "invert": False, "brightness": F32(0.0),
                          "contrast": F32(0.0)},
        "patternTexture": {"uuid": "", "active": True, "opacity": F32(1.0), "mode": 5, "invert": False,
                           "scale": F32(1.0), "brightness": F32(0.0), "contrast": F32(0.0)},
    }
    folder = {"uuid": folder_uuid, "label": "Dry Media", "collapsed": True,
              "children": {brush_uuid: {"type": "brush"}}}
    root = {"uuid": "root-uuid", "label": "Library", "collapsed": False,
            "children": {folder_uuid: {"type": "folder", "folder": folder}}}
    textures = {tip_uuid: {"label": "Charcoal - Tip Texture", "size": len(tip_pixels), "width": 4, "height": 2,
                           "compression": "zlib", "data": zlib.compress(tip_pixels, 4)}}
    doc = {"FileType": "QuillmereBrush", "FileVersion": "020021", "Brushes": {brush_uuid: brush},
           "Folders": root, "Textures": textures}
    with open(sys.argv[1], "wb") as f:
        f.write(cbor2.dumps(doc, default=encode_f32))
    return 0


if __name__ == "__main__":
    sys.exit(main())
