#!/usr/bin/env python3
"""cmake/unity_batches.py on small trees: which files may share a unit."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake"))
import unity_batches  # noqa: E402

# (case, library mode, {path: text}, files that must share a unit or not)
CASES = [
    ("same anonymous helper", True,
     {"lib/A.cpp": "namespace {\nint helper() { return 1; }\n}\n",
      "lib/B.cpp": "namespace {\nint helper() { return 2; }\n}\n"}, False),
    ("same static function", False,
     {"tests/ATest.cpp": "static void fill() {}\n", "tests/BTest.cpp": "static void fill() {}\n"}, False),
    ("a name the other's library header declares", True,
     {"lib/Draw.h": "#pragma once\nvoid draw();\n",
      "lib/A.cpp": "static void draw() {}\n",
      "lib/B.cpp": "#include \"Draw.h\"\nvoid user() { draw(); }\n"}, False),
    ("a file defining what its own header declares", True,
     {"lib/Draw.h": "#pragma once\nvoid draw();\n",
      "lib/A.cpp": "#include \"Draw.h\"\nvoid draw() {}\n",
      "lib/B.cpp": "#include \"Draw.h\"\nvoid user() { draw(); }\n"}, True),
    ("one class forward-declared by two library headers", True,
     {"lib/One.h": "#pragma once\nclass Canvas;\nvoid one(Canvas&);\n",
      "lib/Two.h": "#pragma once\nclass Canvas;\nvoid two(Canvas&);\n",
      "lib/A.cpp": "#include \"One.h\"\nint a;\n",
      "lib/B.cpp": "#include \"Two.h\"\nint b;\n"}, True),
    ("one helper defined differently by two test headers", False,
     {"tests/One.h": "#pragma once\ninline int sample() { return 1; }\n",
      "tests/Two.h": "#pragma once\ninline int sample() { return 2; }\n",
      "tests/ATest.cpp": "#include \"One.h\"\nint a;\n",
      "tests/BTest.cpp": "#include \"Two.h\"\nint b;\n"}, False),
    ("glad beside Qt's OpenGL headers", True,
     {"lib/A.cpp": "#include <glad/gl.h>\nint a;\n", "lib/B.cpp": "#include <QOpenGLContext>\nint b;\n"}, False),
    ("a macro taken away and not given back", True,
     {"lib/A.cpp": "#undef emit\nint a;\n", "lib/B.cpp": "int b;\n"}, False),
    ("a macro taken away and given back", True,
     {"lib/A.cpp": "#pragma push_macro(\"emit\")\n#undef emit\n#pragma pop_macro(\"emit\")\nint a;\n",
      "lib/B.cpp": "int b;\n"}, True),
    ("unrelated files", True, {"lib/A.cpp": "int a;\n", "lib/B.cpp": "int b;\n"}, True),
]


class UnityBatchesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.saved = unity_batches.ROOT, unity_batches.SOURCE_FOLDERS
        unity_batches.ROOT = self.tmp.name
        unity_batches.SOURCE_FOLDERS = ["lib", "tests"]

    def tearDown(self):
        unity_batches.ROOT, unity_batches.SOURCE_FOLDERS = self.saved
        self.tmp.cleanup()

    def write(self, files):
        for path, text in files.items():
            full = os.path.join(self.tmp.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return sorted(os.path.join(self.tmp.name, p) for p in files if p.endswith(".cpp"))

    def test_which_files_share_a_unit(self):
        for name, library, files, share in CASES:
            with self.subTest(name):
                sources = self.write(files)
                units = unity_batches.group(sources, 8, library=library)
                self.assertEqual(len([u for u in units if u.files]), 1 if share else 2)
                self.tearDown()
                self.setUp()

    def test_units_name_their_files_relative_and_stay_untouched_when_unchanged(self):
        sources = self.write({"lib/A.cpp": "int a;\n", "lib/B.cpp": "int b;\n"})
        out = os.path.join(self.tmp.name, "build", "units")
        os.makedirs(out)
        listing = os.path.join(out, "files.txt")
        with open(listing, "w") as f:
            f.write("\n".join(sources) + "\n")
        argv = ["unity_batches.py", "--library", out, "2", "8", listing]
        saved_argv, sys.argv = sys.argv, argv
        try:
            unity_batches.main()
            unit = os.path.join(out, "unit_0.cpp")
            with open(unit) as f:
                text = f.read()
            self.assertIn('#include "../../lib/A.cpp"\n#include "../../lib/B.cpp"\n', text)
            self.assertNotIn(self.tmp.name, text)
            os.utime(unit, (1, 1))
            unity_batches.main()
            self.assertEqual(os.stat(unit).st_mtime, 1)
        finally:
            sys.argv = saved_argv


if __name__ == "__main__":
    unittest.main()
