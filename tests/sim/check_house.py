#!/usr/bin/env python3
"""Checks the shape of the simulated runtime's sources.

    check_house.py <sim folder>

Every source of the folder (.cpp, .h) has at most 400 lines, and none
includes a header of the Java bridge (bridge/): the runtime's record layouts
are the runtime's interface, in runtime/native_records.h.
"""
import pathlib
import re
import sys

MAX_LINES = 400
BRIDGE = re.compile(r'^\s*#\s*include\s*["<]bridge/', re.M)


def main():
    root = pathlib.Path(sys.argv[1])
    problems = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        text = path.read_text(encoding="utf-8")
        lines = text.count("\n")
        if lines > MAX_LINES:
            problems.append("%s: %d lines, at most %d" % (path, lines, MAX_LINES))
        if BRIDGE.search(text):
            problems.append("%s: includes a header of bridge/" % path)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
