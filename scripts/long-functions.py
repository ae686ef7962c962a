#!/usr/bin/env python3
"""Lists the longest functions of the program's sources (not tests, benchmarks or fuzzers).

A rough reading that fits this tree's style: a function starts at a line
that begins in column 0 with a name and a "(" and whose signature ends with
"{" within a few lines; it ends where that brace is closed. A function on
one line counts as one line. Data tables are named and can be told apart
by eye.
    scripts/long-functions.py [COUNT]
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
# Every library folder: the top-level folders the build adds, less those
# that hold no part of the program.
NOT_PROGRAM = {"tests", "bench", "fuzz", "cmake", "scripts", "docs", "data", "demo"}
folders = sorted(
    p.name
    for p in root.iterdir()
    if p.is_dir() and (p / "CMakeLists.txt").exists() and p.name not in NOT_PROGRAM
)


def strip_literals(line):
    """The line without string and character literals and // comments, whose
    braces are not code."""
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
    return line.split("//", 1)[0]


def functions(lines):
    """(first line index, last line index) of each function."""
    i = 0
    while i < len(lines):
        line = lines[i]
        opens = (
            re.match(r"^[A-Za-z_~].*\(", line)
            and not line.rstrip().endswith(";")
            and not re.match(r"^(namespace|struct|class|enum|using|typedef|return)\b", line)
        )
        if not opens:
            i += 1
            continue
        # The signature runs until its body's brace, within a few lines.
        j = i
        while j < len(lines) and j - i <= 6 and "{" not in strip_literals(lines[j]):
            # A declaration, or a macro line such as Q_IMPORT_PLUGIN(...)
            # that the next blank line shows is no signature.
            nxt = lines[j + 1] if j + 1 < len(lines) else ""
            if lines[j].rstrip().endswith(";") or not nxt.strip() or nxt.startswith(("#", "namespace")):
                j = len(lines)
                break
            j += 1
        if j >= len(lines) or j - i > 6 or "{" not in strip_literals(lines[j]):
            i += 1
            continue
        depth = 0
        k = j
        while k < len(lines):
            code = strip_literals(lines[k])
            depth += code.count("{") - code.count("}")
            if depth <= 0 and "}" in code:
                break
            k += 1
        yield i, min(k, len(lines) - 1)
        i = k + 1


found = []
for folder in folders:
    for path in sorted((root / folder).rglob("*.cpp")):
        lines = path.read_text(encoding="utf-8").splitlines()
        for first, last in functions(lines):
            found.append(
                (last - first + 1, f"{path.relative_to(root)}:{first + 1}", lines[first].strip()[:90])
            )
found.sort(key=lambda f: (-f[0], f[1]))
for length, where, head in found[: int(sys.argv[1]) if len(sys.argv) > 1 else 15]:
    print(f"{length:4d}  {where}  {head}")
