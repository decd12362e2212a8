#!/usr/bin/python3
"""PSD files for the PSD tests, and what psd-tools reads from ours.

  psd_check.py dump FILE      one JSON object per layer (depth first, top first)
  psd_check.py make FILE KIND write a PSD of our own making (see KINDS)
  psd_check.py merged FILE X Y the file's own merged image at X, Y as [r, g, b, a]
  psd_check.py composite X Y FILE... psd-tools' own composite of each file's layers
                              at X, Y, one line per file

Files are built here with struct, independently of the program's writer.
"""
import json
import struct
import sys
import zlib


def dump(path):
    from psd_tools import PSDImage

    psd = PSDImage.open(path)
    print(json.dumps({"width": psd.width, "height": psd.height, "layers": len(list(psd.descendants()))}))

    def walk(group, depth):
        # psd-tools lists children bottom first; report top first.
        for layer in reversed(list(group)):
            info = {
                "depth": depth,
                "name": layer.name,
                "kind": layer.kind,
                "opacity": layer.opacity,
                "blend": str(layer.blend_mode).split(".")[-1],
                "visible": layer.visible,
                "bbox": list(layer.bbox),
            }
            if layer.kind == "type":
                info["text"] = layer.text
                style = layer.engine_dict["StyleRun"]["RunArray"][0]["StyleSheet"]["StyleSheetData"]
                fonts = layer.resource_dict["FontSet"]
                info["font"] = str(fonts[int(style["Font"])]["Name"]).strip("'")
                info["size"] = float(style["FontSize"])
            if layer.is_group():
                blocks = layer._record.tagged_blocks
                divider = blocks.get(b"lsct") or blocks.get(b"lsdk")
                info["expanded"] = divider is not None and int(divider.data.kind) == 1
                print(json.dumps(info))
                walk(layer, depth + 1)
                continue
            if layer.kind in ("pixel", "type") and layer.width > 0 and layer.height > 0:
                im = layer.topil()
                if im is not None:
                    rgba = im.convert("RGBA").tobytes()
                    if len(rgba) <= 65536:
                        info["pixels"] = rgba.hex()
            print(json.dumps(info))

    walk(psd, 0)


# ---------------------------------------------------------------- writer

def pascal(name, pad):
    b = name.encode("latin-1", "replace")[:255]
    s = bytes([len(b)]) + b
    while len(s) % pad:
        s += b"\0"
    return s


def block(key, data, pad_odd=True):
    if pad_odd and len(data) % 2:
        # Odd data keeps its true length; the format pads it with one byte.
        return b"8BIM" + key + struct.pack(">I", len(data)) + data + b"\0"
    return b"8BIM" + key + struct.pack(">I", len(data)) + data


def luni(name):
    units = name.encode("utf-16-be")
    return block(b"luni", struct.pack(">I", len(units) // 2) + units)


def packbits(row):
    out = b""
    i = 0
    n = len(row)
    while i < n:
        j = i
        while j + 1 < n and row[j + 1] == row[i] and j - i < 127:
            j += 1
        if j > i:
            out += struct.pack(">b", -(j - i)) + bytes([row[i]])
            i = j + 1
        else:
            k = i
            while k < n and k - i < 128 and not (k + 1 < n and row[k + 1] == row[k]):
                k += 1
            k = max(k, i + 1)
            out += struct.pack(">B", k - i - 1) + bytes(row[i:k])
            i = k
    return out


def channel(plane, w, h, compression):
    if compression == 0:
        return struct.pack(">H", 0) + bytes(plane)
    if compression == 1:
        rows = [packbits(plane[r * w:(r + 1) * w]) for r in range(h)]
        return struct.pack(">H", 1) + b"".join(struct.pack(">H", len(r)) for r in rows) + b"".join(rows)
    if compression > 3:
        return struct.pack(">H", compression) + bytes(plane)
    if compression == 2:
        return struct.pack(">H", 2) + zlib.compress(bytes(plane))
    delta = bytearray(plane)
    for r in range(h):
        for x in range(w - 1, 0, -1):
            delta[r * w + x] = (plane[r * w + x] - plane[r * w + x - 1]) & 0xFF
    return struct.pack(">H", 3) + zlib.compress(bytes(delta))


class L:
    def __init__(self, name, rect=(0, 0, 0, 0), color=(0, 0, 0, 0), pattern=False, opacity=255, blend=b"norm",
                 hidden=False, divider=None, compression=1, odd_block=False, damage=False, divider_key=b"lsct",
                 alpha=True, blocks=b"", no_pixels=False):
        self.name, self.rect, self.color, self.pattern = name, rect, color, pattern
        self.opacity, self.blend, self.hidden, self.divider = opacity, blend, hidden, divider
        self.compression, self.odd_block, self.damage = compression, odd_block, damage
        self.divider_key, self.alpha, self.blocks = divider_key, alpha, blocks
        self.no_pixels = no_pixels

    def planes(self):
        top, left, bottom, right = self.rect
        w, h = right - left, bottom - top
        planes = []
        for c in range(0 if self.no_pixels else 4):
            p = bytearray()
            for y in range(h):
                for x in range(w):
                    v = self.color[c]
                    if self.pattern and c < 3:
                        v = (v + 17 * x + 31 * y + 50 * c) & 0xFF
                    p.append(v)
            planes.append(p)
        return w, h, planes

    def record(self):
        w, h, planes = self.planes()
        chans = []
        planes = planes or [b""] * 4
        ids = ((-1, planes[3]), (0, planes[0]), (1, planes[1]), (2, planes[2]))
        for cid, plane in ids if self.alpha else ids[1:]:
            filled = w > 0 and h > 0 and not self.no_pixels
            data = channel(plane, w, h, self.compression) if filled else struct.pack(">H", 0)
            if self.damage and cid == 0:
                # Keep the compression word, spoil what follows.
                data = data[:2] + bytes((b ^ 0x5A) for b in data[2:])
            chans.append((cid, data))
        rec = struct.pack(">iiiiH", *self.rect, len(chans))
        for cid, data in chans:
            rec += struct.pack(">hI", cid, len(data))
        flags = 8 | (2 if self.hidden else 0)
        rec += b"8BIM" + (b"pass" if self.divider in (1, 2) else self.blend)
        rec += struct.pack(">BBBB", self.opacity, 0, flags, 0)
        extra = struct.pack(">II", 0, 0) + pascal(self.name, 4)
        if self.odd_block:
            extra += block(b"zzzz", b"abc", pad_odd=self.odd_block == "padded")
        if self.divider is not None:
            extra += block(self.divider_key, struct.pack(">I", self.divider))
        extra += self.blocks
        extra += luni(self.name)
        rec += struct.pack(">I", len(extra)) + extra
        return rec, b"".join(d for _, d in chans)


def psd(width, height, layers, composite=None, pad_info=True):
    head = b"8BPS" + struct.pack(">H6xHIIHH", 1, 4 if composite is None else 3, height, width, 8, 3)
    head += struct.pack(">I", 0)
    res = b"8BIM" + struct.pack(">HH", 1005, 0) + struct.pack(">I", 16)
    res += struct.pack(">iHHiHH", 300 << 16, 1, 1, 300 << 16, 1, 1)
    head += struct.pack(">I", len(res)) + res
    if layers:
        recs = [l.record() for l in layers]
        info = struct.pack(">h", -len(layers)) + b"".join(r for r, _ in recs) + b"".join(d for _, d in recs)
        if len(info) % 2 and pad_info:
            info += b"\0"
        # Without the pad byte the test wants an odd length, as some writers leave it.
        assert pad_info or len(info) % 2
        section = struct.pack(">I", len(info)) + info + struct.pack(">I", 0)
    else:
        section = b""
    head += struct.pack(">I", len(section)) + section
    if composite is None:
        head += struct.pack(">H", 0) + bytes(width * height * 4)
    else:
        head += struct.pack(">H", 1)
        rows = []
        for c in range(3):
            for y in range(height):
                rows.append(packbits(bytes((composite[c] + x * c + y) & 0xFF for x in range(width))))
        head += b"".join(struct.pack(">H", len(r)) for r in rows) + b"".join(rows)
    return head


def deep(levels):
    """Groups G1 > G2 > ... nested `levels` deep, each with a pixel layer
    below its inner group, a leaf in the last, and root layers above and
    below. Dividers deeper than six groups are "lsdk", as Photoshop writes
    them; every third group is stored closed."""
    def key(k):
        return b"lsdk" if k > 6 else b"lsct"

    layers = [L("Below", (0, 0, 2, 2), (9, 9, 9, 255))]
    for k in range(1, levels + 1):
        layers.append(L("</Layer group>", divider=3, divider_key=key(k)))
        if k < levels:
            layers.append(L("Pixel %d" % k, (k, 0, k + 1, 3), (k * 20, 0, 0, 255)))
    layers.append(L("Leaf", (0, 0, 1, 1), (1, 2, 3, 255)))
    for k in range(levels, 0, -1):
        layers.append(L("G%d" % k, divider=2 if k % 3 == 0 else 1, divider_key=key(k)))
    layers.append(L("Top", (0, 0, 3, 3), (0, 0, 200, 255)))
    return psd(8, 8, layers)


def descriptor(items):
    """A version-16 action descriptor of class "null" with doub items."""
    d = struct.pack(">II", 16, 0) + struct.pack(">I", 0) + b"null" + struct.pack(">I", 1)
    d += struct.pack(">I", 0) + b"Clr " + b"Objc" + struct.pack(">I", 0) + struct.pack(">I", 0) + b"RGBC"
    d += struct.pack(">I", len(items))
    for k, v in items:
        d += struct.pack(">I", 0) + k + b"doub" + struct.pack(">d", v)
    return d


SOLID = block(b"SoCo", descriptor([(b"Rd  ", 10.0), (b"Grn ", 20.0), (b"Bl  ", 30.0)]))
VECTOR_MASK = block(b"vmsk", struct.pack(">II", 3, 0))


# Layers are listed bottom first, as in the file.
KINDS = {
    # A hidden layer, a group with a nested group, an odd block, every
    # compression, a name beyond Latin-1, opacity and blend modes.
    "tree": lambda: psd(12, 10, [
        L("Bottom", (0, 0, 10, 12), (200, 100, 50, 255), compression=0),
        L("</Layer group>", divider=3),
        L("Zip", (2, 3, 5, 7), (10, 20, 30, 128), pattern=True, compression=2, blend=b"mul ",
          odd_block="bare"),
        L("</Layer group>", divider=3),
        L("Predicted", (1, 1, 4, 5), (90, 60, 30, 255), pattern=True, compression=3, opacity=128),
        L("Inner", divider=2, hidden=True),
        L("Hidden", (0, 0, 2, 2), (1, 2, 3, 255), hidden=True, blend=b"scrn", odd_block="padded"),
        L("Gr\u00fcppe \u65e5\u672c", divider=1),
        L("Top \u2605", (-2, -3, 3, 4), (5, 6, 7, 255), pattern=True, blend=b"lddg"),
    ]),
    "badzip": lambda: psd(6, 4, [L("Broken", (0, 0, 4, 6), (9, 9, 9, 255), compression=2, damage=True)]),
    "badcompression": lambda: psd(6, 4, [L("Odd", (0, 0, 4, 6), (9, 9, 9, 255), compression=7)]),
    "flat": lambda: psd(5, 4, [], composite=(40, 80, 120)),
    # A layer of 8000 x 6000 whose channels hold nothing but their
    # compression words.
    "nopixels": lambda: psd(4, 4, [L("Dot", (1, 1, 2, 2), (10, 20, 30, 255), compression=0),
                                   L("Vast", (-3000, -4000, 3000, 4000), no_pixels=True)]),
    "deep": lambda: deep(10),
    # A folder of two layers above a loose layer, top first: Folder (Upper,
    # Lower), Loose.
    "folder": lambda: psd(20, 16, [
        L("Loose", (8, 0, 16, 20), (0, 200, 0, 255)),
        L("</Layer group>", divider=3),
        L("Lower", (0, 10, 8, 20), (0, 0, 200, 255)),
        L("Upper", (0, 0, 8, 10), (200, 0, 0, 255)),
        L("Folder", divider=1),
    ]),
    # Layer information of odd length without its pad byte: a three-channel
    # layer of one raw pixel.
    "oddinfo": lambda: psd(4, 4, [L("Dot", (1, 1, 2, 2), (10, 20, 30, 255), compression=0, alpha=False)],
                           pad_info=False),
    # What a picture can hold that we draw differently or leave out.
    "fills": lambda: psd(6, 6, [
        L("Paper", (0, 0, 6, 6), (250, 250, 250, 255)),
        L("Fill", (0, 0, -1, 0), blocks=SOLID),
        L("Shape", (1, 1, 3, 3), (10, 20, 30, 255), blocks=SOLID + VECTOR_MASK),
        L("Empty", (0, 0, -1, 0)),
        L("</Layer group>", divider=3),
        L("Glow", (0, 0, 2, 2), (255, 0, 0, 255), blend=b"diss"),
        L("Inside", divider=1),
        L("Tint", (2, 2, 4, 4), (0, 255, 0, 255), blend=b"hue "),
    ]),
}


def merged(path, x, y):
    from psd_tools import PSDImage

    # The merged image stored in the file, not one psd-tools composes.
    im = PSDImage.open(path).topil()
    print(json.dumps(list(im.convert("RGBA").getpixel((x, y)))))


def composite(x, y, paths):
    from psd_tools import PSDImage

    # Composed from the layers by psd-tools, whatever merged image is stored.
    for path in paths:
        im = PSDImage.open(path).composite(force=True)
        print(json.dumps(list(im.convert("RGBA").getpixel((x, y)))))


def main():
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "merged":
        merged(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif sys.argv[1] == "composite":
        composite(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:])
    elif sys.argv[1] == "make":
        with open(sys.argv[2], "wb") as f:
            f.write(KINDS[sys.argv[3]]())
    return 0


if __name__ == "__main__":
    sys.exit(main())
