#!/usr/bin/env python3
"""Groups a target's files into units, each compiled as one file.

  unity_batches.py [--library] --count SIZE LIST_FILE
      prints how many units the files listed in LIST_FILE (one a line) need
  unity_batches.py [--library] OUT_DIR UNITS SIZE LIST_FILE
      writes OUT_DIR/unit_0.cpp .. unit_{UNITS-1}.cpp, each including about
      SIZE of the files; a unit whose text is unchanged is not touched

Test executables' files by default; with --library, a library's own files,
where every header of the tree counts as a test header does below, but a
name two headers declare is no clash: a library's headers forward-declare
one class in many places.

Files that would not compile side by side never share a unit: two that define
the same name at file scope (a helper in an anonymous namespace, a static
function, a fixture, a macro), one that defines a name a test header of the
other declares, two whose test headers declare one name differently, and two
that pull in different OpenGL headers (GLEW, glad and the system's gl.h each
refuse to follow another); a file that takes away a macro it does not give
back (Qt's `emit` before oneTBB's headers) shares no unit. Files that include
the build's generated QuillTestPaths.h share units only with each other: its
text names the build's folders, so a clone in another folder misses ccache
for those units only.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_FOLDERS = ["app", "quillapp", "core", "quill-base", "shellkit", "plugins", "tests"]

# Declarations the formatter leaves at column 0: namespace bodies are not
# indented, so every file-scope name starts a line.
DECL_PATTERNS = [
    re.compile(r"^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[\w+\]\]\s+)?(\w+)"),
    re.compile(r"^using\s+(\w+)\s*="),
    re.compile(r"^#\s*define\s+(\w+)"),
    re.compile(r"^typedef\b.*?(\w+)\s*;"),
]
# A function or variable: a type, then the name, then '(' '=' '{' '[' or ';'.
FUNC_OR_VAR = re.compile(
    r"^(?!return\b|else\b|case\b|default\b)(?:::)?[A-Za-z_][\w:<>,\s\*&]*?[\s\*&>]+(~?\w+)\s*(?:\(|=|\{|\[|;)")
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*\s*\(")
UNDEF = re.compile(r"^#\s*undef\s+(\w+)", re.M)
INCLUDE = re.compile(r'^#\s*include\s+([<"])([^">]+)[">]', re.M)
PATHS = "build paths"
GL_FAMILIES = [
    (PATHS, re.compile(r"^QuillTestPaths\.h$")),
    ("glew", re.compile(r"^GL/glew\.h$")),
    ("glad", re.compile(r"^glad/")),
    ("gl", re.compile(r"^(GL/glx?(ext)?\.h|Q(t?OpenGL|Open[Gg][Ll])\w*(\.h)?|qopengl\w*\.h|Qt(OpenGL|OpenGLWidgets|Gui)/QOpenGL\w*)$")),
]


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def names_in(text):
    names = set()
    # Names in block comments and raw strings (shader sources) are no definitions.
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'R"([^(\s]*)\(.*?\)\1"', '""', text, flags=re.S)
    for line in text.splitlines():
        if not line or line[0] in " \t}/)" or line.startswith("namespace") or MACRO_CALL.match(line):
            continue
        if line.startswith("#") and not re.match(r"#\s*define", line):
            continue
        if line.startswith("using namespace"):
            continue
        for pattern in DECL_PATTERNS:
            m = pattern.match(line)
            if m:
                names.add(m.group(1))
                break
        else:
            m = FUNC_OR_VAR.match(line)
            if m and m.group(1) not in ("operator", "const", "override"):
                names.add(m.group(1))
    return names


class Headers:
    """The tree's headers: the names the test folders' headers declare and
    the OpenGL headers any of them pulls in, as a file sees them through its
    includes."""

    def __init__(self, library=False):
        self.by_name = {}
        for folder in SOURCE_FOLDERS:
            for path, _, entries in os.walk(os.path.join(ROOT, folder)):
                for entry in entries:
                    if entry.endswith((".h", ".hpp")):
                        self.by_name.setdefault(entry, []).append(os.path.join(path, entry))
        self.tests = ROOT + os.sep if library else os.path.join(ROOT, "tests") + os.sep
        self.memo = {}

    def resolve(self, including, include):
        own = os.path.normpath(os.path.join(os.path.dirname(including), include))
        if os.path.exists(own):
            return own
        for candidate in self.by_name.get(os.path.basename(include), []):
            if candidate.endswith(os.sep + include):
                return candidate
        return None

    def of(self, path, text, stack=()):
        """(names declared by test headers as {name: header}, GL families)."""
        names, families = {}, set()
        for kind, include in INCLUDE.findall(text):
            for family, pattern in GL_FAMILIES:
                if pattern.match(include):
                    families.add(family)
            header = self.resolve(path, include)
            if header is None or header in stack:
                continue
            if header not in self.memo:
                header_text = read(header)
                own = {n: header for n in names_in(header_text)} if header.startswith(self.tests) else {}
                inner_names, inner_families = self.of(header, header_text, stack + (header,))
                inner_names.update(own)
                self.memo[header] = (inner_names, inner_families)
            inner_names, inner_families = self.memo[header]
            names.update(inner_names)
            families |= inner_families
        return names, families


def leaks_undef(text):
    """Whether the file takes away a macro it did not define without giving
    it back (push_macro and pop_macro), which would break the files after
    it in a unit."""
    return any(not re.search(r"^#\s*define\s+%s\b" % name, text, re.M) and 'pop_macro("%s")' % name not in text
               for name in UNDEF.findall(text))


class Unit:
    def __init__(self, library=False):
        self.files, self.names, self.seen, self.families = [], set(), {}, None
        self.library = library
        self.alone = False

    def takes(self, names, seen, families):
        if self.alone:
            return False
        if self.files and (PATHS in self.families_or_none()) != (PATHS in families):
            return False
        if self.names & (names | seen.keys()) or names & self.seen.keys():
            return False
        if not self.library and any(self.seen.get(name, header) != header for name, header in seen.items()):
            return False
        return not families or self.families is None or self.families == families

    def families_or_none(self):
        return self.families or frozenset()

    def add(self, path, names, seen, families):
        self.files.append(path)
        self.names |= names
        self.seen.update(seen)
        if families:
            self.families = families

    def joins(self, other):
        return not other.alone and self.takes(other.names, other.seen, other.families or frozenset())

    def merge(self, other):
        self.files += other.files
        self.names |= other.names
        self.seen.update(other.seen)
        self.families = self.families or other.families


def group(files, size, units=None, library=False):
    """The files in units of about SIZE; in UNITS units if given (some empty)."""
    headers = Headers(library)
    made = []
    for path in files:
        text = read(path)
        seen, families = headers.of(path, text)
        # What a test header declares, the file defines for every file.
        names = names_in(text) - seen.keys()
        if leaks_undef(text):
            unit = Unit(library)
            unit.add(path, names, seen, frozenset(families))
            unit.alone = True
            made.append(unit)
            continue
        unit = next((u for u in made if len(u.files) < size and u.takes(names, seen, families)), None)
        if unit is None:
            unit = Unit(library)
            made.append(unit)
        unit.add(path, names, seen, frozenset(families))
    # Late files that fitted no unit with room started units of their own:
    # join the small ones, a little over SIZE if need be, then, to keep to
    # UNITS, any that fit.
    made.sort(key=lambda u: len(u.files))
    for limit in (size, size + max(1, size // 4), None):
        i = 0
        while i < len(made) and (limit is not None or (units is not None and len(made) > units)):
            target = next((u for u in made[i + 1:] if (limit is None or len(u.files) + len(made[i].files) <= limit)
                           and u.joins(made[i])), None)
            if target is None:
                i += 1
                continue
            target.merge(made.pop(i))
    if units is not None and len(made) > units:
        sys.exit("%s: the test files need %d units, more than the %d made: reconfigure the build"
                 % (files[0], len(made), units))
    # Fixed order, so a unit's text changes only with its files.
    made.sort(key=lambda u: u.files[0])
    return made + [Unit(library) for _ in range((units or 0) - len(made))]


def write_if_changed(path, text):
    if read(path) == text and os.path.exists(path):
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    args = sys.argv[1:]
    library = args[:1] == ["--library"]
    if library:
        args = args[1:]
    if args[0] == "--count":
        size, list_file = int(args[1]), args[2]
    else:
        out_dir, units, size, list_file = args[0], int(args[1]), int(args[2]), args[3]
    files = [line.strip() for line in read(list_file).splitlines() if line.strip()]
    if args[0] == "--count":
        print(len(group(files, size, library=library)))
        return
    for i, unit in enumerate(group(files, size, units, library)):
        text = "// Made by cmake/unity_batches.py: %s files compiled as one unit.\n" % ("library" if library else "test")
        for path in unit.files:
            text += '#include "%s"\n' % os.path.relpath(path, out_dir)
        write_if_changed(os.path.join(out_dir, "unit_%d.cpp" % i), text)


if __name__ == "__main__":
    main()
