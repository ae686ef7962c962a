#!/usr/bin/env python3
"""Lists the longest functions of the program's sources (not tests).

A rough reading that fits this tree's style: a function starts at a line
that begins in column 0 with a name and a "(" and whose signature ends with
"{" within a few lines, and ends at the next "}" in column 0. Data tables are named and can be told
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
        signature = None  # first line of a signature that spans lines
        for i, line in enumerate(lines):
            if start is None:
                opens = re.match(r"^[A-Za-z_~].*\(", line) and not line.rstrip().endswith(";") and \
                    not re.match(r"^(namespace|struct|class|enum|using|typedef|return)\b", line)
                if signature is None and opens:
                    signature = i
                if signature is not None:
                    if line.rstrip().endswith("{"):
                        start = (signature, lines[signature].strip())
                        signature = None
                    elif line.rstrip().endswith(";") or i - signature > 6:
                        signature = None
            elif line.startswith("}"):
                length = i - start[0] + 1
                found.append((length, f"{path.relative_to(root)}:{start[0] + 1}", start[1][:90]))
                start = None
found.sort(reverse=True)
for length, where, head in found[: int(sys.argv[1]) if len(sys.argv) > 1 else 15]:
    print(f"{length:4d}  {where}  {head}")
