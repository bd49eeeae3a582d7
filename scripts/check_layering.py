#!/usr/bin/env python3
"""The include and link rules of the tree.

Every C++ file of the tree is read with a small preprocessor lexer (comments,
strings and line splices understood), so that every form of #include is seen:
indented, `# include`, <wing/...>, "../wing/...", files in wing subfolders,
.hpp and the rest. Each include is resolved as the compiler would (the
including file's folder first for "...", then the project root) and checked
against the rules below. The CMake files are read for the link rules.

Default-deny: a top-level folder the rules do not name is an error, so a new
wing is named here before its first file. Prints one line per offence and
exits 1 when there is any; `check_layering.py [ROOT]` checks another tree.
"""

import os
import re
import sys

# What each wing may include, itself named too.
WINGS = {
    "common": {"common"},
    "record": {"common", "record"},
    "engine": {"common", "engine"},
    "assess": {"common", "record", "engine", "assess"},
    "prep": {"common", "prep"},
    "econ": {"common", "record", "engine", "econ"},
    "report": {"common", "record", "report"},
}
# Test support, end-to-end tests and fuzz targets; benchmarks. tests/support
# is linked by every wing's tests, so it may use common/ alone.
FREE = {"tests", "bench"}
SUPPORT = "tests/support/"
SUPPORT_MAY = {"common", "tests"}
# Folders that hold no C++ code.
NO_CODE = {"docs", "examples", "scripts"}
RULED = set(WINGS) | FREE | NO_CODE

CPP = re.compile(r"\.(h|hh|hpp|hxx|h\+\+|inc|inl|ipp|tcc|c|cc|cpp|cxx|c\+\+)(\.in)?$")
TEST_NAME = re.compile(r"(_test\.[a-z+]+|_reference\.[a-z+]+|_fuzz\.[a-z+]+|_bench\.[a-z+]+)$"
                       r"|fixture|^test_")
CURSES = re.compile(r"^(n?curses(w)?\.h|ncursesw?/.*|curses/.*|term\.h|termcap\.h|unctrl\.h"
                    r"|panel\.h|menu\.h|form\.h|ncurses_dll\.h|curses\.h)$")
SQLITE = re.compile(r"^(sqlite3|sqlite3ext)\.h$")
CURSES_HOME = "common/console_curses.cc"
INCLUDE = re.compile(r'^\s*#\s*(include|include_next|import)\b\s*(.*)$')


def is_test_code(rel):
    """Test code: tests/, bench/, and the tests, references and fixtures of a wing."""
    return rel.split("/")[0] in FREE or bool(TEST_NAME.search(os.path.basename(rel)))


def skipped_dir(name, top):
    return name.startswith(".") or (top and name.startswith("build"))


def tree_files(root):
    """The tree's files, relative, without hidden folders and build folders."""
    out = []
    for here, dirs, files in os.walk(root):
        top = os.path.samefile(here, root)
        dirs[:] = sorted(d for d in dirs if not skipped_dir(d, top))
        for f in sorted(files):
            out.append(os.path.relpath(os.path.join(here, f), root).replace(os.sep, "/"))
    return out


def top_folders(root):
    return sorted(d for d in os.listdir(root)
                  if os.path.isdir(os.path.join(root, d)) and not skipped_dir(d, True))


def directives(text):
    """(line number, directive text) of each preprocessor line, comments and
    splices removed, strings inside directives kept."""
    out = []
    i, n, line = 0, len(text), 1
    at_start = True  # nothing but blanks since the last newline
    while i < n:
        c = text[i]
        if c == "\\" and text.startswith("\n", i + 1):
            i, line = i + 2, line + 1
            continue
        if c == "\n":
            i, line, at_start = i + 1, line + 1, True
            continue
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 2 if text.startswith("\\\n", i) else 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        if c == "#" and at_start:
            start_line, buf = line, []
            i += 1
            while i < n and text[i] != "\n":
                if text.startswith("\\\n", i):
                    i, line = i + 2, line + 1
                elif text.startswith("/*", i):
                    end = text.find("*/", i + 2)
                    end = n if end < 0 else end + 2
                    line += text.count("\n", i, end)
                    buf.append(" ")
                    i = end
                elif text.startswith("//", i):
                    while i < n and text[i] != "\n":
                        i += 1
                else:
                    buf.append(text[i])
                    i += 1
            out.append((start_line, "#" + "".join(buf)))
            continue
        if c in " \t\f\v\r":
            i += 1
            continue
        at_start = False
        raw = re.match(r'(?:u8|u|U|L)?R"([^ ()\\\t\n]{0,16})\(', text[i:i + 40])
        if raw:
            end = text.find(")" + raw.group(1) + '"', i + raw.end())
            end = n if end < 0 else end + len(raw.group(1)) + 2
            line += text.count("\n", i, end)
            i = end
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        i += 1
    return out


def resolve(root, rel, name, quoted, folders):
    """The project path an include names, or None for a header from outside."""
    here = os.path.dirname(rel)
    candidates = ([os.path.normpath(os.path.join(here, name))] if quoted else [])
    candidates.append(os.path.normpath(name))
    inside = [c.replace(os.sep, "/") for c in candidates
              if not c.startswith("..") and not os.path.isabs(c)]
    for c in inside:
        if os.path.isfile(os.path.join(root, c)):
            return c
    # Not in the tree (a generated header, a file not yet written): it names
    # a project folder by its first component, the root's reading first.
    for c in reversed(inside):
        if "/" in name and c.split("/")[0] in folders:
            return c
    return None


def check_includes(root, files, folders):
    problems = []
    for rel in files:
        if not CPP.search(rel):
            continue
        parts = rel.split("/")
        wing = parts[0] if len(parts) > 1 else ""
        if wing in NO_CODE:
            problems.append(f"{rel}: C++ code in {wing}/, a folder the rules keep free of it")
            continue
        if wing not in RULED:
            continue  # reported once for the folder
        try:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError as e:
            problems.append(f"{rel}: cannot be read ({e.strerror})")
            continue
        test_code = is_test_code(rel)
        for number, directive in directives(text):
            m = INCLUDE.match(directive)
            if not m:
                continue
            where = f"{rel}:{number}: {directive.strip()}"
            form = re.match(r'^(<([^>]*)>|"([^"]*)")', m.group(2).strip())
            if not form:
                problems.append(f"{where}: an include the check cannot resolve (a macro?)")
                continue
            quoted = form.group(3) is not None
            name = form.group(3) if quoted else form.group(2)
            target = resolve(root, rel, name, quoted, folders)
            if target is None:
                base = name.strip()
                if CURSES.match(base) and rel != CURSES_HOME:
                    problems.append(f"{where}: only {CURSES_HOME} includes curses")
                if SQLITE.match(os.path.basename(base)) and not (
                        wing == "record" or rel.startswith("tests/fuzz/record_")):
                    problems.append(f"{where}: sqlite3.h stays inside record/")
                elif SQLITE.match(os.path.basename(base)) and rel.endswith(".h") and not (
                        os.path.basename(rel).startswith("test_")):
                    # Its handles are declared in record/database.h, so that a
                    # program's files do not all compile SQLite's header.
                    problems.append(f"{where}: sqlite3.h stays out of record/'s headers")
                continue
            to = target.split("/")[0]
            if to not in RULED:
                problems.append(f"{where}: {to}/ is not a folder of the rules")
            elif wing in WINGS:
                if to == "tests" and not test_code:
                    problems.append(f"{where}: library code may not include a test header")
                elif to != "tests" and to not in WINGS[wing]:
                    problems.append(f"{where}: {wing}/ may not include {to}/")
                elif not test_code and is_test_code(target):
                    problems.append(f"{where}: library code may not include a test header")
            elif rel.startswith(SUPPORT) and to not in SUPPORT_MAY:
                problems.append(f"{where}: tests/support may not include a wing ({to}/)")
    return problems


# ----- link rules, from the CMake files -----

SQLITE_LIB = re.compile(r"^(SQLite::SQLite3|sqlite3|SQLite3|-lsqlite3|.*SQLITE.*)$", re.I)
LIB = re.compile(r"^keston_([a-z0-9_]+)$")
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINKS",
            "PROGRAM_LINKS", "debug", "optimized", "general"}


def cmake_words(text):
    """The words of a CMake file, comments removed, with their line numbers."""
    words = []
    for number, line in enumerate(text.splitlines(), 1):
        line = re.sub(r'"[^"]*"', lambda m: m.group(0).replace("#", "\0"), line)
        line = line.split("#", 1)[0].replace("\0", "#")
        for w in re.findall(r'"[^"]*"|[()]|[^\s()]+', line):
            words.append((number, w.strip('"')))
    return words


def link_calls(text):
    """(line, command, target, arguments) of each link-bearing call."""
    words = cmake_words(text)
    calls = []
    for k, (number, w) in enumerate(words):
        if k + 1 < len(words) and words[k + 1][1] == "(" and \
                w.lower() in ("target_link_libraries", "keston_wing", "keston_tests"):
            depth, args, j = 0, [], k + 1
            while j < len(words):
                if words[j][1] == "(":
                    depth += 1
                elif words[j][1] == ")":
                    depth -= 1
                    if depth == 0:
                        break
                else:
                    args.append(words[j][1])
                j += 1
            if args:
                calls.append((number, w.lower(), args[0], args[1:]))
    return calls


def linked(command, args):
    """The libraries a call links."""
    if command == "target_link_libraries":
        return [a for a in args if a not in KEYWORDS]
    if command == "keston_tests":
        return args[1:]
    libs, taking = [], False
    for a in args:
        if a in ("LINKS", "PROGRAM_LINKS"):
            taking = True
        elif re.match(r"^[A-Z_]+$", a) and a not in KEYWORDS:
            taking = False
        elif taking:
            libs.append(a)
    return libs


def check_links(root, files):
    problems = []
    for rel in files:
        if not (os.path.basename(rel) == "CMakeLists.txt" or rel.endswith(".cmake")):
            continue
        folder = rel.split("/")[0] if "/" in rel else ""
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, command, target, args in link_calls(text):
            where = f"{rel}:{number}: {target}"
            for lib in linked(command, args):
                if "${" in lib or "$<" in lib:
                    continue
                if SQLITE_LIB.match(lib) and not LIB.match(lib) and folder != "record":
                    problems.append(f"{where} links {lib}: only keston_record links SQLite")
                m = LIB.match(lib)
                if not m:
                    continue
                wing = m.group(1)
                if wing == "curses":
                    if folder not in ("common", "assess"):
                        problems.append(f"{where} links keston_curses: kestonb's program alone does")
                elif wing == "test_support":
                    if target.startswith("keston_") and folder in WINGS:
                        problems.append(f"{where} links keston_test_support: library code")
                elif folder in WINGS:
                    if wing not in WINGS[folder]:
                        problems.append(f"{where} links {lib}: {folder}/ may not use {wing}/")
                elif target == "keston_test_support" and wing not in SUPPORT_MAY:
                    problems.append(f"{where} links {lib}: tests/support may not use a wing")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = top_folders(root)
    problems = [f"{d}/: a folder the layering rules do not name (add it to scripts/check_layering.py)"
                for d in folders if d not in RULED]
    files = tree_files(root)
    for rel in files:
        if "/" not in rel and CPP.search(rel):
            problems.append(f"{rel}: C++ code outside the folders of the rules")
    problems += check_includes(root, files, set(folders) | RULED)
    problems += check_links(root, files)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
