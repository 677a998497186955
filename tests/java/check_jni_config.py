#!/usr/bin/env python3
"""Checks the JNI description the API jar carries against the bridge.

usage: check_jni_config.py <api jar> <classes jar>[:<classes jar>...] <javap> <source folder>...
                           --generator <command>...

The generator (tz_jni_config, under Wine for the Windows build) prints the
description from the bridge's lookup descriptions (ClassLookups). The
check fails
- on a JNI lookup in the library's sources that does not go through a
  description: FindClass, GetFieldID, GetMethodID and their kin are called
  in bridge/ids.cpp only, each with the names of its description;
- on a description that is not a namespace-scope object (one on the stack
  or made with new would not be in the list the generator prints);
- on a description in the jar that is not what the generator prints;
- on a class, field or method it lists that javap does not find in the
  compiled classes with the bridge's signature (and static where the bridge
  calls a static method). The classes jars (the API jar's classes and the
  declared API) are checked one by one: a field the bridge also takes with
  a second signature (an "alternative") must have the first in each, which
  is the type the Java API declares.
"""
import json
import os
import re
import subprocess
import sys
import zipfile

ENTRY = "META-INF/native-image/com.morvane/tzjavaapi/jni-config.json"
LOOKUP = re.compile(r'->\s*(FindClass|GetFieldID|GetStaticFieldID|GetMethodID|GetStaticMethodID|'
                    r'FromReflectedField|FromReflectedMethod)\s*\(')
# The lookups of ClassLookups (bridge/ids.cpp), each naming its description's member.
DESCRIBED = [
    re.compile(r'env->FindClass\(className\)'),
    re.compile(r'env->GetFieldID\(cls, field\.name, field\.signature\)'),
    re.compile(r'env->GetFieldID\(cls, field\.name, field\.alternative\)'),
    re.compile(r'env->GetMethodID\(cls, methods\[index\]\.name, methods\[index\]\.signature\)'),
    re.compile(r'env->GetStaticMethodID\(cls, staticMethods\[index\]\.name, staticMethods\[index\]\.signature\)'),
]
DESCRIPTION = r'(?:\w+::)*\b(?:RecordIds|ClassLookups)\b'
# A description declared inside a function body (indented) or made with new.
LOCAL = re.compile(r'^[ \t]+(?:static\s+)?(?:const\s+)?' + DESCRIPTION + r'\s+\w+\s*\(|\bnew\s+' + DESCRIPTION,
                   re.M)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def without_comments(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def sources(folders):
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(root, name)
                    with open(path, encoding="utf-8") as f:
                        yield os.path.relpath(path, os.path.dirname(folders[0])), without_comments(f.read())


def check_sources(folders):
    described_in = os.path.join("bridge", "ids.cpp")
    seen = False
    for path, text in sources(folders):
        sites = len(LOOKUP.findall(text))
        if path == described_in:
            seen = True
            understood = sum(len(p.findall(text)) for p in DESCRIBED)
            check(understood == len(DESCRIBED) and sites == understood,
                  f"{path}: {sites} JNI lookups, {understood} of them the descriptions' own "
                  f"(expected {len(DESCRIBED)} and nothing else)")
        else:
            check(sites == 0, f"{path}: {sites} JNI lookups not made through a ClassLookups description")
        for match in LOCAL.finditer(text):
            failures.append(f"{path}: a description that is not a namespace-scope object: {match.group(0).strip()}")
    check(seen, f"{described_in} not among the sources")


def run(command):
    done = subprocess.run(command, capture_output=True, timeout=300)
    if done.returncode != 0:
        sys.exit(f"{command}: exit {done.returncode}\n{done.stderr.decode(errors='replace')}")
    return done.stdout.decode()


def declared_members(javap, classes_jar, classes):
    """{class: {(name, descriptor, static)}} as javap shows the classes."""
    out = run([javap, "-p", "-s", "-cp", classes_jar, *[c.replace("/", ".") for c in classes]])
    members, current = {}, None
    declaration = None
    for line in out.splitlines():
        header = re.match(r'\S.*?\b(?:class|interface|enum|record) ([\w.$]+)', line)
        if header and not line.startswith("Compiled from"):
            current = header.group(1).replace(".", "/")
            members.setdefault(current, set())
            continue
        descriptor = re.match(r'\s+descriptor: (\S+)', line)
        if descriptor and current and declaration:
            text = declaration.split(" throws ")[0]
            name = re.search(r'([\w.$<>]+)\s*(?:\(|;|=)', text)
            if name:
                simple = name.group(1).rsplit(".", 1)[-1]
                if name.group(1).replace(".", "/") == current:  # a constructor
                    simple = "<init>"
                members[current].add((simple, descriptor.group(1), re.search(r'\bstatic\b', text) is not None))
            declaration = None
        elif line.startswith("  ") and not line.startswith("    "):
            declaration = line.strip()
    return members


def main(argv):
    split = argv.index("--generator")
    api_jar, classes_jar, javap, *folders = argv[:split]
    generator = [a for a in argv[split + 1:] if a]
    check_sources(folders)

    generated = run(generator + ["-"])
    with zipfile.ZipFile(api_jar) as z:
        names = [n for n in z.namelist() if n.endswith("/jni-config.json")]
        check(names == [ENTRY], f"the jar's JNI descriptions: {names}")
        carried = z.read(ENTRY).decode() if ENTRY in names else ""
    check(carried == generated, "the jar's JNI description is not what the bridge's descriptions give")
    try:
        listed = {c["name"].replace(".", "/") for c in json.loads(generated)}
    except (ValueError, KeyError, TypeError) as e:
        listed = set()
        failures.append(f"the generated description is no JNI description: {e}")

    lookups = {}
    for line in run(generator + ["--signatures"]).splitlines():
        cls, kind, name, signature = line.split("\t")
        lookups.setdefault(cls, set())
        if kind != "class":
            lookups[cls].add((kind, name, signature))
    check(set(lookups) == listed, f"classes listed {sorted(listed)} and looked up {sorted(lookups)} differ")

    for jar in classes_jar.split(os.pathsep):
        declared = declared_members(javap, jar, sorted(lookups))
        where = os.path.basename(jar)
        for cls in sorted(lookups):
            check(cls in declared, f"{where}: javap does not know {cls}")
            have = declared.get(cls, set())
            for kind, name, signature in sorted(lookups[cls]):
                if kind == "alternative":
                    continue  # a type other declarations have; the first signature is checked
                static = kind == "static"
                check((name, signature, static) in have,
                      f"{where}: {cls} has no {'static ' if static else ''}"
                      f"{kind if kind != 'static' else 'method'} {name} {signature}")

    for failure in failures:
        print("FAILED:", failure)
    members = sum(len(m) for m in lookups.values())
    print(f"{members} members of {len(lookups)} classes, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
