#!/usr/bin/env python3
"""Checks the export table of a simulated runtime DLL as objdump -p shows it.

Usage: check_exports.py <objdump> <dll> --ordinals N... --names NAME...
The DLL must export every given ordinal without a name, no other ordinal
below 400, and exactly the given names.
"""
import argparse
import re
import subprocess
import sys


def exports(objdump, dll):
    text = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    base_match = re.search(r"Export Address Table -- Ordinal Base (\d+)", text)
    if not base_match:
        sys.exit(f"{dll}: no export table")
    base = int(base_match.group(1))
    ordinals = {int(m.group(1)) for m in re.finditer(r"\+base\[\s*(\d+)\]", text)}
    names_part = text.split("[Ordinal/Name Pointer] Table", 1)
    named = {}
    if len(names_part) == 2:
        for line in names_part[1].splitlines()[1:]:
            m = re.match(r"\s*\[\s*(\d+)\]\s+(\S+)", line)
            if not m:
                break
            named[m.group(2)] = int(m.group(1)) + base
    return ordinals, named


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("objdump")
    parser.add_argument("dll")
    parser.add_argument("--ordinals", type=int, nargs="*", default=[])
    parser.add_argument("--names", nargs="*", default=[])
    args = parser.parse_args()
    ordinals, named = exports(args.objdump, args.dll)
    problems = []
    wanted = set(args.ordinals)
    if missing := sorted(wanted - ordinals):
        problems.append(f"ordinals not exported: {missing}")
    if extra := sorted(o for o in ordinals - wanted if o < 400):
        problems.append(f"ordinals not in the runtime table: {extra}")
    if with_names := sorted(n for n, o in named.items() if o in wanted):
        problems.append(f"ordinal entries exported with a name: {with_names}")
    if set(named) != set(args.names):
        problems.append(f"names: expected {sorted(args.names)}, found {sorted(named)}")
    for problem in problems:
        print(f"{args.dll}: {problem}")
    if not problems:
        print(f"{args.dll}: {len(wanted)} ordinals without names, {len(named)} names")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
