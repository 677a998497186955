#!/usr/bin/env python3
"""Checks the raw API's Javadoc in the Javadoc jar (cmake/MvbJavaPackage.cmake).

usage: check_javadoc.py <javadoc jar> <docs/key-file.md>

The jar carries the key file's description as com/morvane/doc-files/key-file.md,
byte for byte the one installed beside the simulated runtime; every link of
the raw API's pages into doc-files/ reaches a file of the jar; no parameter
of the raw API is a placeholder (a1 to a5, "runtime argument"); and the
description's section on what the simulated runtime takes each argument as,
which the class Javadoc names, is there and gives every method of TzJavaApi
that calls a runtime entry of its name.
"""
import html
import posixpath
import re
import sys
import zipfile

SECTION = "What the simulated runtime takes each argument as"
# Methods answered by the library itself, without a runtime entry of their name.
NO_RUNTIME_ENTRY = {"TezralJniGetVersionString", "TzbApplicationInfo2"}

failures = []


def check(condition, what, detail=""):
    if not condition:
        failures.append(what + (f"\n{detail}" if detail else ""))


def main(jar, key_file):
    with open(key_file, "rb") as f:
        description = f.read()
    with zipfile.ZipFile(jar) as z:
        names = set(z.namelist())
        carried = "com/morvane/doc-files/key-file.md"
        check(carried in names and z.read(carried) == description, f"{carried} is {key_file}")
        pages = {n: z.read(n).decode("utf-8") for n in names
                 if re.fullmatch(r"com/morvane/[^/]+\.html", n)}
    api = pages.get("com/morvane/TzJavaApi.html", "")
    check(api, "the jar has the page of TzJavaApi")

    for name, page in sorted(pages.items()):
        for href in re.findall(r'href="(doc-files/[^"#]*)', page):
            target = posixpath.normpath(posixpath.join(posixpath.dirname(name), href))
            check(target in names, f"{name}: the link {href} reaches a file of the jar")
        text = html.unescape(re.sub(r"<[^>]+>", " ", page))
        check("runtime argument" not in text, f"{name}: no \"runtime argument\" placeholder")
        placeholders = sorted(set(re.findall(r"\b(?:long|int|short|byte|boolean)\s+(a[0-9])\b", text)))
        check(not placeholders, f"{name}: no parameter named a1 to a5", placeholders)

    api_text = html.unescape(re.sub(r"<[^>]+>", " ", api))
    check(SECTION in " ".join(api_text.split()), f"the class Javadoc names the section \"{SECTION}\"")
    text = description.decode("utf-8")
    heading = f"## {SECTION}\n"
    check(heading in text, f"{key_file} has the section \"{SECTION}\"")
    section = text.split(heading, 1)[-1].split("\n## ", 1)[0]
    methods = set(re.findall(r'id="(T[a-z][A-Za-z0-9]*)\(', api)) - NO_RUNTIME_ENTRY
    check(len(methods) > 20, "the methods of TzJavaApi are found on its page", sorted(methods))
    missing = sorted(m for m in methods if f"`{m} (" not in section)
    check(not missing, f"the section \"{SECTION}\" gives every call", missing)


main(*sys.argv[1:])
for failure in failures:
    print("FAILED:", failure)
print(f"javadoc: {len(failures)} failures")
sys.exit(1 if failures else 0)
