#!/usr/bin/env python3
"""Lists the longest functions of the program's sources (not tests).

A rough reading that fits this tree's style: a function starts at a line
that begins in column 0 and ends with "{" (or whose next line is "{"), and
ends at the next "}" in column 0. Data tables are named and can be told
apart by eye.
    scripts/long-functions.py [COUNT]
"""
import pathlib
import re
import sys

FOLDERS = ["archive", "project", "decoders", "widgets", "wizard", "viewer", "cli", "app", "engine"]
root = pathlib.Path(__file__).resolve().parent.parent
found = []
for folder in FOLDERS:
    for path in sorted((root / folder).glob("*.cpp")):
        lines = path.read_text(encoding="utf-8").splitlines()
        start = None
        for i, line in enumerate(lines):
            if start is None:
                if re.match(r"^[A-Za-z_].*[)\w>&*]\s*(const)?\s*(override)?\s*(noexcept)?\s*\{$", line) or \
                   re.match(r"^[A-Za-z_].*\)\s*:.*\{$", line) or \
                   (re.match(r"^[A-Za-z_].*\)\s*(const)?$", line) and i + 1 < len(lines) and lines[i + 1].startswith("    :")):
                    if not re.match(r"^(namespace|struct|class|enum|extern|static const|const)\b", line) or "(" in line.split("=")[0] and not line.startswith(("struct", "class", "enum", "namespace")):
                        start = (i, line.strip())
            elif line.startswith("}"):
                length = i - start[0] + 1
                found.append((length, f"{path.relative_to(root)}:{start[0] + 1}", start[1][:90]))
                start = None
found.sort(reverse=True)
for length, where, head in found[: int(sys.argv[1]) if len(sys.argv) > 1 else 15]:
    print(f"{length:4d}  {where}  {head}")
