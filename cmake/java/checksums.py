#!/usr/bin/env python3
"""Writes the checksums a Maven repository keeps beside each of its files:
<file>.sha1, .md5, .sha256 and .sha512, each the hex digest alone.

usage: checksums.py <file>...
"""
import hashlib
import sys

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    for kind in ("sha1", "md5", "sha256", "sha512"):
        with open(f"{path}.{kind}", "w", newline="\n") as f:
            f.write(hashlib.new(kind, data).hexdigest())
