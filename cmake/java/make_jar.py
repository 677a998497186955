#!/usr/bin/env python3
"""Writes a jar that depends only on its contents: entries sorted by name,
every entry dated 1 January 1980 (the first date a zip entry can hold, or
SOURCE_DATE_EPOCH when it is set), fixed permissions, and no path of the
folders it was made from.

usage: make_jar.py <out.jar> --manifest <file> [--tree <folder>[=<prefix>]]...
                   [--jar <jar>]... [--file <name>=<file>]...

--tree adds the files below a folder (under a prefix inside the jar),
--jar the entries of another jar except its manifest, --file one file
under the name given. A name given twice is an error.
"""
import argparse
import os
import sys
import time
import zipfile


def entry_date():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch:
        return max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))
    return (1980, 1, 1, 0, 0, 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--tree", action="append", default=[])
    parser.add_argument("--jar", action="append", default=[])
    parser.add_argument("--file", action="append", default=[])
    args = parser.parse_args()

    entries = {}

    def add(name, data):
        if name in entries:
            sys.exit(f"make_jar.py: {name} given twice")
        entries[name] = data

    for tree in args.tree:
        folder, _, prefix = tree.partition("=")
        for root, dirs, files in os.walk(folder):
            for file in files:
                path = os.path.join(root, file)
                name = os.path.relpath(path, folder).replace(os.sep, "/")
                with open(path, "rb") as f:
                    add((prefix.rstrip("/") + "/" if prefix else "") + name, f.read())
    for jar in args.jar:
        with zipfile.ZipFile(jar) as z:
            for info in z.infolist():
                if not info.is_dir() and info.filename.upper() != "META-INF/MANIFEST.MF":
                    add(info.filename, z.read(info))
    for item in args.file:
        name, _, path = item.partition("=")
        with open(path, "rb") as f:
            add(name, f.read())
    with open(args.manifest, "rb") as f:
        manifest = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")

    # The folders of the entries, so that class loaders that list them find them.
    folders = set()
    for name in entries:
        parts = name.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            folders.add("/".join(parts[:i]) + "/")
    folders.discard("META-INF/")

    date = entry_date()
    tmp = args.out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        def write(name, data, folder=False):
            info = zipfile.ZipInfo(name, date)
            info.create_system = 3
            info.external_attr = ((0o40755 if folder else 0o100644) << 16) | (0x10 if folder else 0)
            info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
            z.writestr(info, data, compresslevel=9)

        # The manifest first, as the jar tools expect.
        write("META-INF/", b"", folder=True)
        write("META-INF/MANIFEST.MF", manifest)
        for name in sorted(folders | set(entries)):
            if name.endswith("/"):
                write(name, b"", folder=True)
            else:
                write(name, entries[name])
    os.replace(tmp, args.out)


main()
