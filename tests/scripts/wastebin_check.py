#!/usr/bin/python3
"""Decodes a waste-bin restore file with Debian's cbor2.

  wastebin_check.py FILE

Prints the document as JSON (keys in file order) on one line and exits 0;
exits 1 when bytes follow the document, when a text is not a str or a
"dateTime" not an int (cbor2 decodes each as the Python type it sees).
"""
import io
import json
import sys

import cbor2


def main(path):
    data = open(path, "rb").read()
    fp = io.BytesIO(data)
    doc = cbor2.CBORDecoder(fp).decode()
    if fp.tell() != len(data):
        print("%d bytes follow the document" % (len(data) - fp.tell()))
        return 1
    for entry in doc.get("WastePanels", []) if isinstance(doc, dict) else []:
        for key, value in entry.items():
            want = int if key == "dateTime" else str
            if type(value) is not want:
                print("%s: %r is not %s" % (key, value, want.__name__))
                return 1
    print(json.dumps(doc, ensure_ascii=True))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
