#!/usr/bin/python3
"""Checks our CBOR files against Debian's cbor2.

  cbor_check.py check FILE    FILE holds one map {name: value} written by our
                              writer; every name of WRITTEN must be there with
                              its value, and nothing may follow the map.
  cbor_check.py encode FILE   writes READABLE as one map with cbor2 (shortest
                              float forms, so singles come out as FA).
Exit status 0 when all is well; mismatches are printed.
"""
import io
import math
import sys

import cbor2

INTS = {
    "uint_0": 0, "uint_1": 1, "uint_10": 10, "uint_23": 23, "uint_24": 24,
    "uint_25": 25, "uint_100": 100, "uint_1000": 1000, "uint_1000000": 1000000,
    "uint_1000000000000": 1000000000000,
    "uint_max64": 18446744073709551615,
    "nint_min64": -18446744073709551616,
    "nint_-1": -1, "nint_-10": -10, "nint_-100": -100, "nint_-1000": -1000,
}
TEXTS = {
    "text_empty": "", "text_a": "a", "text_IETF": "IETF", "text_quote": "\"\\",
    "text_u_umlaut": "\u00fc", "text_water": "\u6c34", "text_surrogates": "\U00010151",
}
CONTAINERS = {
    "array_empty": [], "array_123": [1, 2, 3], "array_nested": [1, [2, 3], [4, 5]],
    "array_25": list(range(1, 26)),
    "map_empty": {}, "map_ints": {1: 2, 3: 4}, "map_a1_b23": {"a": 1, "b": [2, 3]},
    "array_a_map": ["a", {"b": "c"}],
    "map_five": {"a": "A", "b": "B", "c": "C", "d": "D", "e": "E"},
}
SIMPLE = {"false": False, "true": True, "null": None}

WRITTEN = dict(INTS)
WRITTEN.update(TEXTS)
WRITTEN.update(CONTAINERS)
WRITTEN.update(SIMPLE)
WRITTEN.update({
    "bytes_empty": b"", "bytes_01020304": b"\x01\x02\x03\x04",
    "float_0.0": 0.0, "float_-0.0": -0.0, "float_1.0": 1.0, "double_1.1": 1.1,
    "float_1.5": 1.5, "float_65504.0": 65504.0, "float_100000.0": 100000.0,
    "float_max": 3.4028234663852886e+38, "double_1.0e+300": 1.0e+300,
    "float_2^-24": 5.960464477539063e-8, "float_2^-14": 0.00006103515625,
    "float_-4.0": -4.0, "double_-4.1": -4.1, "float_inf": math.inf,
    "float_nan": math.nan, "float_-inf": -math.inf, "double_inf": math.inf,
})

READABLE = dict(INTS)
READABLE.update(TEXTS)
READABLE.update(CONTAINERS)
READABLE.update(SIMPLE)
READABLE.update({
    "bytes_01020304": b"\x01\x02\x03\x04",
    "float_100000.0": 100000.0, "float_max": 3.4028234663852886e+38,
    "double_1.1": 1.1,
})


def same(a, b):
    if isinstance(b, float):
        if not isinstance(a, float):
            return False
        if math.isnan(b):
            return math.isnan(a)
        return a == b and math.copysign(1.0, a) == math.copysign(1.0, b)
    if isinstance(b, bool) or b is None:
        return a is b
    if isinstance(b, int):
        return type(a) is int and a == b
    if isinstance(b, list):
        return isinstance(a, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(b, dict):
        return (isinstance(a, dict) and a.keys() == b.keys()
                and all(same(a[k], b[k]) for k in b))
    return type(a) is type(b) and a == b


def check(path):
    data = open(path, "rb").read()
    fp = io.BytesIO(data)
    doc = cbor2.CBORDecoder(fp).decode()
    bad = []
    if fp.tell() != len(data):
        bad.append("%d bytes follow the document" % (len(data) - fp.tell()))
    if not isinstance(doc, dict):
        print("document is not a map: %r" % (doc,))
        return 1
    for name, want in WRITTEN.items():
        if name not in doc:
            bad.append("missing %s" % name)
        elif not same(doc[name], want):
            bad.append("%s: got %r, want %r" % (name, doc[name], want))
    for name in doc:
        if name not in WRITTEN:
            bad.append("unexpected %r" % (name,))
    for line in bad:
        print(line)
    return 1 if bad else 0


def encode(path):
    with open(path, "wb") as f:
        f.write(cbor2.dumps(READABLE, canonical=True))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("check", "encode"):
        print(__doc__)
        sys.exit(2)
    sys.exit(check(sys.argv[2]) if sys.argv[1] == "check" else encode(sys.argv[2]))
