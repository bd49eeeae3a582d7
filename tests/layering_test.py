"""Tests of scripts/check_layering.py: each include and link form it must
catch, in a small tree made for the case, and the forms it must let pass."""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("KESTON_SOURCE_DIR",
                        os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "scripts", "check_layering.py")

# A tree that keeps the rules: one header per folder, a test header in
# record/, a test support header, and the CMake files of two wings.
BASE = {
    "common/text.h": "#pragma once\n",
    "common/console_curses.cc": "#include <curses.h>\n#include \"common/text.h\"\n",
    "record/file.h": "#pragma once\n#include \"common/text.h\"\n",
    "record/test_record.h": "#pragma once\n#include <sqlite3.h>\n",
    "record/database.cc": "#include <sqlite3.h>\n#include \"record/file.h\"\n",
    "assess/area.h": "#pragma once\n#include \"record/file.h\"\n",
    "assess/area.cc": "#include \"assess/area.h\"\n#include \"area.h\"\n",
    "prep/data.h": "#pragma once\n",
    "report/page.h": "#pragma once\n#include \"record/file.h\"\n",
    "tests/support/temp_dir.h": "#pragma once\n#include \"common/text.h\"\n",
    "tests/run_test.cc": "#include \"assess/area.h\"\n#include \"prep/data.h\"\n",
    "bench/run_bench.cc": "#include \"assess/area.h\"\n",
    "docs/guide.md": "text\n",
    "record/CMakeLists.txt": "keston_wing(keston_record LINKS keston_common SQLite::SQLite3)\n",
    "assess/CMakeLists.txt": ("keston_wing(keston_assess PROGRAM kestonb MAIN kestonb_main.cc\n"
                              "  LINKS keston_common keston_record PROGRAM_LINKS keston_curses)\n"),
    "tests/CMakeLists.txt": "target_link_libraries(keston_test_support PUBLIC keston_common)\n",
}

# (what, file, its text, a piece of the report; None: the tree stays clean)
CASES = [
    ("a wing's own and allowed folders", "assess/run.cc",
     '#include "assess/area.h"\n#include "record/file.h"\n#include "common/text.h"\n', None),
    ("termios is not curses", "common/raw.cc", "#include <termios.h>\n", None),
    ("a test includes test support", "prep/data_test.cc",
     '#include "tests/support/temp_dir.h"\n', None),
    ("a test of another wing includes the record's test header", "assess/area_test.cc",
     '#include "record/test_record.h"\n', None),
    ("an include inside a block comment", "prep/a.cc",
     '/* old:\n#include "assess/area.h"\n*/\n', None),
    ("an include inside a raw string", "prep/b.cc",
     'auto s = R"(\n#include "assess/area.h"\n)";\n', None),
    ("engine/ may include common/", "engine/loop.h", '#include "common/text.h"\n', None),
    ("econ/ may include record/ and engine/", "econ/value.cc",
     '#include "record/file.h"\n#include "engine/loop.h"\n', None),
    ("the plain form", "prep/c.cc", '#include "assess/area.h"\n', "prep/ may not include assess/"),
    ("an indented include", "prep/c.cc", '  #include "assess/area.h"\n',
     "prep/ may not include assess/"),
    ("a blank after the hash", "prep/c.cc", '#  include "assess/area.h"\n',
     "prep/ may not include assess/"),
    ("the angle form", "prep/c.cc", "#include <assess/area.h>\n", "prep/ may not include assess/"),
    ("a relative path", "prep/c.cc", '#include "../assess/area.h"\n',
     "prep/ may not include assess/"),
    ("a relative path to a file not yet written", "prep/c.cc", '#include "../assess/none.h"\n',
     "prep/ may not include assess/"),
    ("a spliced line", "prep/c.cc", '#include \\\n"assess/area.h"\n',
     "prep/ may not include assess/"),
    ("a comment before the name", "prep/c.cc", '#include /* x */ "assess/area.h"\n',
     "prep/ may not include assess/"),
    ("a file in a wing subfolder", "prep/sub/c.cc", '#include "../../assess/area.h"\n',
     "prep/ may not include assess/"),
    ("a .hpp header", "prep/c.hpp", '#include "assess/area.h"\n', "prep/ may not include assess/"),
    ("a .h.in template", "common/v.h.in", '#include "record/file.h"\n',
     "common/ may not include record/"),
    ("engine/ may not include record/", "engine/loop.h", '#include "record/file.h"\n',
     "engine/ may not include record/"),
    ("report/ may not include assess/", "report/x.cc", '#include "assess/area.h"\n',
     "report/ may not include assess/"),
    ("library code includes the record's test header", "record/writer.cc",
     '#include "record/test_record.h"\n', "library code may not include a test header"),
    ("library code includes test support", "assess/x.cc", '#include "tests/support/temp_dir.h"\n',
     "library code may not include a test header"),
    ("test support includes a wing", "tests/support/area.h", '#include "assess/area.h"\n',
     "tests/support may not include a wing"),
    ("curses outside the terminal back-end", "common/screen.cc", "#include <ncursesw/curses.h>\n",
     "only common/console_curses.cc includes curses"),
    ("term.h outside the terminal back-end", "assess/t.cc", "#include <term.h>\n",
     "only common/console_curses.cc includes curses"),
    ("sqlite3.h outside record/", "assess/db.cc", "#include <sqlite3.h>\n",
     "sqlite3.h stays inside record/"),
    ("sqlite3.h in an end-to-end test", "tests/x_test.cc", '#include "sqlite3.h"\n',
     "sqlite3.h stays inside record/"),
    ("sqlite3.h in a header of record/", "record/store.h", "#include <sqlite3.h>\n",
     "sqlite3.h stays out of record/'s headers"),
    ("sqlite3.h in a source of record/", "record/store.cc", "#include <sqlite3.h>\n", None),
    ("sqlite3.h in record/'s test header", "record/test_store.h", "#include <sqlite3.h>\n", None),
    ("a computed include", "prep/c.cc", "#define H <x.h>\n#include H\n", "cannot resolve"),
    ("a new top-level folder", "maps/tile.cc", '#include "common/text.h"\n',
     "maps/: a folder the layering rules do not name"),
    ("a new top-level folder without code", "notes/todo.md", "later\n",
     "notes/: a folder the layering rules do not name"),
    ("code in a folder without code", "docs/example.cc", "int main() {}\n",
     "C++ code in docs/"),
    ("a library links a wing it may not use", "prep/CMakeLists.txt",
     "keston_wing(keston_prep PROGRAM gtprep MAIN gtprep_main.cc LINKS keston_common\n"
     "  keston_record)\n", "prep/ may not use record/"),
    ("a program links the record", "prep/CMakeLists.txt",
     "target_link_libraries(gtprep PRIVATE keston_record)\n", "prep/ may not use record/"),
    ("a wing links SQLite itself", "report/CMakeLists.txt",
     "target_link_libraries(keston_report PUBLIC SQLite::SQLite3)  # (here)\n",
     "only keston_record links SQLite"),
    ("test support links the record", "tests/CMakeLists.txt",
     "target_link_libraries(keston_test_support PUBLIC keston_common\n  keston_record)\n",
     "tests/support may not use a wing"),
    ("curses linked outside kestonb", "report/CMakeLists.txt",
     "target_link_libraries(kestonr PRIVATE keston_curses)\n", "kestonb's program alone"),
]


def write(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def check(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class LayeringTest(unittest.TestCase):
    def test_base_tree_is_clean(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, BASE)
            result = check(root)
            self.assertEqual(0, result.returncode, result.stdout)

    def test_cases(self):
        for what, rel, text, report in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write(root, BASE)
                write(root, {rel: text})
                result = check(root)
                if report is None:
                    self.assertEqual(0, result.returncode, result.stdout)
                    self.assertEqual("", result.stdout)
                else:
                    self.assertEqual(1, result.returncode, result.stdout)
                    self.assertIn(report, result.stdout)
                    self.assertIn(rel.split("/")[0], result.stdout)

    def test_build_and_hidden_folders_are_not_read(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, BASE)
            write(root, {"build-asan/x.cc": '#include "assess/area.h"\n',
                         ".git/y.cc": "#include <sqlite3.h>\n"})
            self.assertEqual(0, check(root).returncode)

    def test_the_project_keeps_the_rules(self):
        result = check(SOURCE)
        self.assertEqual(0, result.returncode, result.stdout)


if __name__ == "__main__":
    unittest.main()
