#!/usr/bin/env python3
"""Reads files of the engine's Any text notation on its own, without the
program's code: comments, numbers (inf, nan, hex), true/false/nil, quoted
strings with C escapes, arrays Name(a, b), (...), [...] and tables
Name { key = value; ... }. For each file it checks that every line ends in
CR LF, and prints one JSON line: the file, the top-level value as plain
JSON (a named value as {"@name": n, "@value": v}). Exits 1 on the first
file that does not read."""
import json
import math
import re
import sys

TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<line>//[^\n]*)
  | (?P<block>/\*.*?\*/)
  | (?P<string>"(?:[^"\\]|\\.)*")
  | (?P<number>[-+]?(?:0[xX][0-9a-fA-F]+|(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|inf|nan))
  | (?P<name>[A-Za-z_][A-Za-z_0-9]*(?:::[A-Za-z_][A-Za-z_0-9]*)*)
  | (?P<symbol>[{}()\[\]=;,])
""", re.VERBOSE | re.DOTALL)

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


class Bad(Exception):
    pass


def tokens(text):
    pos = 0
    out = []
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            raise Bad("unexpected character %r at %d" % (text[pos], pos))
        kind = m.lastgroup
        if kind not in ("space", "line", "block"):
            out.append((kind, m.group(kind)))
        pos = m.end()
    out.append(("end", ""))
    return out


def unquote(s):
    body, out, i = s[1:-1], [], 0
    while i < len(body):
        c = body[i]
        if c == "\\":
            i += 1
            if body[i] not in ESCAPES:
                raise Bad("unknown escape \\%s" % body[i])
            out.append(ESCAPES[body[i]])
        else:
            out.append(c)
        i += 1
    return "".join(out)


class Parser:
    def __init__(self, text):
        self.t = tokens(text)
        self.i = 0

    def peek(self):
        return self.t[self.i]

    def take(self, kind=None, value=None):
        tok = self.t[self.i]
        if (kind and tok[0] != kind) or (value is not None and tok[1] != value):
            raise Bad("expected %s %s, found %r" % (kind, value or "", tok[1]))
        self.i += 1
        return tok

    def value(self):
        kind, text = self.peek()
        if kind == "string":
            self.take()
            return unquote(text)
        if kind == "number":
            self.take()
            low = text.lower().lstrip("+-")
            if low == "inf":
                return -math.inf if text.startswith("-") else math.inf
            if low == "nan":
                return math.nan
            return int(text, 16) if "x" in low else float(text)
        if kind == "name":
            self.take()
            if text == "true":
                return True
            if text == "false":
                return False
            if text == "nil":
                return None
            nxt = self.peek()[1]
            if nxt in ("(", "[", "{"):
                return {"@name": text, "@value": self.container()}
            raise Bad("bare name %r" % text)
        if text in ("(", "[", "{"):
            return self.container()
        raise Bad("unexpected %r" % text)

    def container(self):
        opener = self.take("symbol")[1]
        if opener == "{":
            table = {}
            while self.peek()[1] != "}":
                key_kind, key = self.peek()
                if key_kind == "string":
                    key = unquote(key)
                elif key_kind != "name":
                    raise Bad("table key expected, found %r" % key)
                self.take()
                self.take("symbol", "=")
                if key in table:
                    raise Bad("key %r twice" % key)
                table[key] = self.value()
                if self.peek()[1] in (";", ","):
                    self.take()
                elif self.peek()[1] != "}":
                    raise Bad("';' or '}' expected after %r" % key)
            self.take("symbol", "}")
            return table
        closer = ")" if opener == "(" else "]"
        items = []
        while self.peek()[1] != closer:
            items.append(self.value())
            if self.peek()[1] == ",":
                self.take()
            elif self.peek()[1] != closer:
                raise Bad("',' or %r expected" % closer)
        self.take("symbol", closer)
        return items


def check(path):
    data = open(path, "rb").read()
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines = lines[:-1]
    for n, line in enumerate(lines, 1):
        if not line.endswith(b"\r"):
            raise Bad("line %d does not end in CR LF" % n)
    if b"\r" in data.replace(b"\r\n", b""):
        raise Bad("a CR outside a line end")
    p = Parser(data.decode("utf-8"))
    v = p.value()
    p.take("end")
    return v


def main():
    ok = True
    for path in sys.argv[1:]:
        try:
            v = check(path)
            print(json.dumps({"file": path, "value": v}, allow_nan=True))
        except (Bad, UnicodeDecodeError, IndexError) as e:
            print(json.dumps({"file": path, "error": str(e)}))
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
