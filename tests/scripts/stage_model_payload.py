"""Decodes a stage-model clipboard payload with struct, on its own.

Usage: stage_model_payload.py FILE
Prints one JSON object per line: each entry record (type, parent, label,
uuid, translation, children and, for models, the material), then, when the
payload has one, the materials section (uuid and label of each material,
which is not decoded past its label and uuid, so it must come last).
Exits 1 when the bytes do not follow the layout; only null and model
entries are understood.
"""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise ValueError("cut short at byte %d" % self.pos)
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return values if len(values) > 1 else values[0]

    def text(self):
        end = self.data.index(b"\0", self.pos)
        value = self.data[self.pos:end].decode("utf-8")
        self.pos = end + 1
        return value


def entry(r):
    record = {"type": r.take("<I"), "parent": r.text()}
    version = r.take("<I")
    if version != 7:
        raise ValueError("entry version %d" % version)
    record["label"] = r.text()
    record["uuid"] = r.text()
    r.take("<3B")  # visibility, locked, receives decals
    r.take("<12f")  # scale pivot, scale, scale pivot translation, rotation pivot
    r.take("<i")  # rotation order
    r.take("<6f")  # rotation, rotation pivot translation
    record["translation"] = [round(v, 4) for v in r.take("<3f")]
    r.take("<3f B 3f")  # spare colour, flag, colour
    record["ownParent"] = r.text()
    record["children"] = [r.text() for _ in range(r.take("<I"))]
    r.take("<B")  # display children
    if record["type"] == 2:
        version, null_type, size = r.take("<I i f")
        record["nullType"] = null_type
    elif record["type"] == 1:
        r.take("<I")
        record["material"] = r.text()
        r.take("<B")
        record["library"] = r.text()
        record["file"] = r.text()
        r.text()
        r.text()
    else:
        raise ValueError("entry type %d not understood here" % record["type"])
    return record


def main():
    data = open(sys.argv[1], "rb").read()
    r = Reader(data)
    try:
        count = r.take("<i")
        print(json.dumps({"count": count}))
        for _ in range(count):
            print(json.dumps(entry(r)))
        if r.pos < len(data):
            marker = r.text()
            if marker != "materials":
                raise ValueError("unexpected text after the entries: %r" % marker)
            materials = r.take("<i")
            version = r.take("<I")
            print(json.dumps({"materials": materials, "version": version, "label": r.text(), "uuid": r.text()}))
    except ValueError as error:
        print("bad payload: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
