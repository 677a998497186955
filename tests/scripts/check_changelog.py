#!/usr/bin/env python3
"""The newest section of CHANGELOG.md is the project's version.

usage: check_changelog.py <CHANGELOG.md> <project version>
"""
import re
import sys

changelog, version = sys.argv[1:3]
with open(changelog, encoding="utf-8") as f:
    sections = re.findall(r"^## (\S+)", f.read(), re.M)
if not sections or sections[0] != version:
    print(f"FAILED: the newest section of {changelog} is {sections[0] if sections else 'missing'}, "
          f"the project's version is {version}: add a section for it")
    sys.exit(1)
if len(set(sections)) != len(sections):
    print(f"FAILED: a version has two sections: {sections}")
    sys.exit(1)
print(f"newest section {version}, {len(sections)} sections")
