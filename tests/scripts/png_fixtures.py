#!/usr/bin/python3
"""Writes small PNG files of every colour type, with and without a gAMA chunk.

Usage: png_fixtures.py FOLDER
Each file holds one row of four pixels whose colour samples are 0, 40, 128
and 200 (16-bit files: those values times 257 plus 3, so the high byte is
the 8-bit value), fully opaque. Names: <kind>_<gamma>.png, gamma "none",
"1.0" (gAMA 100000) or "0.22" (gAMA 22000).
"""
import os
import struct
import sys
import zlib

VALUES = [0, 40, 128, 200]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(colour_type, depth, row, gamma, palette=None):
    s = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 1, depth, colour_type, 0, 0, 0))
    if gamma is not None:
        s += chunk(b"gAMA", struct.pack(">I", gamma))
    if palette:
        s += chunk(b"PLTE", palette)
    return s + chunk(b"IDAT", zlib.compress(b"\0" + row)) + chunk(b"IEND", b"")


def sixteen(v):
    return struct.pack(">H", v * 257 + 3)


KINDS = {
    "grey8": (0, 8, bytes(VALUES)),
    "rgb8": (2, 8, bytes(c for v in VALUES for c in (v, v, v))),
    "palette8": (3, 8, bytes([0, 1, 2, 3])),
    "greyalpha8": (4, 8, bytes(c for v in VALUES for c in (v, 255))),
    "rgba8": (6, 8, bytes(c for v in VALUES for c in (v, v, v, 255))),
    "grey16": (0, 16, b"".join(sixteen(v) for v in VALUES)),
    "rgb16": (2, 16, b"".join(sixteen(v) * 3 for v in VALUES)),
    "greyalpha16": (4, 16, b"".join(sixteen(v) + b"\xff\xff" for v in VALUES)),
    "rgba16": (6, 16, b"".join(sixteen(v) * 3 + b"\xff\xff" for v in VALUES)),
}
GAMMAS = {"none": None, "1.0": 100000, "0.22": 22000}


def main():
    folder = sys.argv[1]
    for name, (colour_type, depth, row) in KINDS.items():
        palette = bytes(c for v in VALUES for c in (v, v, v)) if colour_type == 3 else None
        for label, gamma in GAMMAS.items():
            with open(os.path.join(folder, "%s_%s.png" % (name, label)), "wb") as f:
                f.write(png(colour_type, depth, row, gamma, palette))
    return 0


if __name__ == "__main__":
    sys.exit(main())
