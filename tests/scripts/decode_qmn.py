#!/usr/bin/python3
"""Decodes a panel file (.qmn) independently of the library, with nothing but
struct and zlib, and prints what it finds as key=value lines.

usage: decode_qmn.py FILE PREVIEW_OUT

The preview's JPEG bytes are written to PREVIEW_OUT for an outside decoder.
Exits 1 with a reason on anything that does not match the layout.
"""
import struct
import sys
import zlib

HEADER_BYTES = 1024


def fail(reason):
    print("error=" + reason)
    sys.exit(1)


def text(buf, pos):
    end = buf.index(b"\0", pos)
    return buf[pos:end].decode("utf-8"), end + 1


def block(data, offset, size, name):
    if size < 6 or offset + size > len(data):
        fail(name + " block out of file")
    raw = data[offset:offset + size]
    (content_size,) = struct.unpack_from("<I", raw, 0)
    stream = raw[4:]
    print("%s.zlib_header=%02x%02x" % (name, stream[0], stream[1]))
    obj = zlib.decompressobj()
    content = obj.decompress(stream)
    if not obj.eof or obj.unused_data:
        fail(name + " stream does not end where the block ends")
    if len(content) != content_size:
        fail("%s inflates to %d bytes, header says %d" % (name, len(content), content_size))
    # The one-call form too, which checks the Adler-32 trailer like the above.
    if zlib.decompress(stream) != content:
        fail(name + " inflates differently in one call")
    print("%s.content_size=%d" % (name, content_size))
    return content


def main():
    path, preview_out = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER_BYTES:
        fail("short header")
    header = data[:HEADER_BYTES]
    magic, pos = text(header, 0)
    (version,) = struct.unpack_from("<H", header, pos)
    pos += 2
    uuid, pos = text(header, pos)
    pw, ph, psize, pdsize, csize, ssize = struct.unpack_from("<HHIIII", header, pos)
    pos += 20
    print("magic=" + magic)
    print("version=%d" % version)
    print("uuid=" + uuid)
    print("fields_end=%d" % pos)
    print("padding_zero=%d" % int(all(b == 0 for b in header[pos:])))
    print("preview=%dx%d size=%d" % (pw, ph, psize))

    preview = data[HEADER_BYTES:HEADER_BYTES + psize]
    with open(preview_out, "wb") as f:
        f.write(preview)
    print("preview_soi=%d" % int(preview[:2] == b"\xff\xd8"))

    at = HEADER_BYTES + psize
    panel = block(data, at, pdsize, "panel")
    (pversion,) = struct.unpack_from("<H", panel, 0)
    p = 2
    texts = []
    for _ in range(5):
        t, p = text(panel, p)
        texts.append(t)
    width, height, focal, count = struct.unpack_from("<IIfI", panel, p)
    p += 16
    print("panel.version=%d" % pversion)
    print("panel.name=" + texts[0])
    print("panel.dialogue=" + texts[2])
    print("panel.size=%dx%d" % (width, height))
    print("panel.focal=%g" % focal)
    print("panel.folders=%d" % count)
    for _ in range(count):
        fuuid, p = text(panel, p)
        label, p = text(panel, p)
        fpath, p = text(panel, p)
        created, modified = struct.unpack_from("<ii", panel, p)
        p += 8
        print("panel.folder=%s|%s|%s|%d|%d" % (fuuid, label, fpath, created, modified))
    if p != len(panel):
        fail("panel data has %d trailing bytes" % (len(panel) - p))

    at += pdsize
    for name, size in (("canvas", csize), ("stage", ssize)):
        if size == 0:
            print(name + ".absent=1")
            continue
        content = block(data, at, size, name)
        (sversion,) = struct.unpack_from("<H", content, 0)
        print("%s.version=%d" % (name, sversion))
        print("%s.end_mark=%d" % (name, int(content.endswith(b" OK!\0"))))
        if name == "canvas":
            (record_version, cw, ch) = struct.unpack_from("<iii", content, 2)
            print("canvas.record=%d %dx%d" % (record_version, cw, ch))
        else:
            (record_version,) = struct.unpack_from("<I", content, 2)
            print("stage.record=%d" % record_version)
        at += size
    print("trailing=%d" % (len(data) - at))


if __name__ == "__main__":
    main()
