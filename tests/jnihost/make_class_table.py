#!/usr/bin/env python3
"""Writes the class table of the JNI test host from compiled Java classes.

    make_class_table.py <javap> <jar> <output.inc>

Runs `javap -s -p` over every class of the jar and writes, per class, its
name, its superclass and its fields and methods in the order the class file
declares them, each with its descriptor and whether it is static or native.
The table describes what the Java side really declares: the host answers
lookups from it alone, so a lookup of a member that does not exist fails
there as it fails in a JVM.
"""
import re
import subprocess
import sys
import zipfile


def classes_of(jar):
    with zipfile.ZipFile(jar) as z:
        names = [n[:-6] for n in z.namelist() if n.endswith(".class")]
    return sorted(n.replace("/", ".") for n in names)


CLASS_LINE = re.compile(r"^(?:[a-z]+ )*(?:class|interface) ([\w.$]+)(?: extends ([\w.$]+))?(?: implements [\w.$, ]+)? \{$")


def parse(text):
    classes = []
    current = None
    pending = None
    for raw in text.splitlines():
        line = raw.strip()
        m = CLASS_LINE.match(line)
        if m:
            current = {"name": m.group(1).replace(".", "/"),
                       "super": (m.group(2) or "java.lang.Object").replace(".", "/"),
                       "fields": [], "methods": []}
            classes.append(current)
            continue
        if current is None or not line or line == "}" or line.startswith("Compiled from"):
            continue
        if line.startswith("descriptor: "):
            if pending is None:
                raise SystemExit("descriptor without a member: " + raw)
            declaration = pending
            pending = None
            descriptor = line[len("descriptor: "):]
            words = declaration.rstrip(";").split("(")[0].split()
            is_static = "static" in words
            is_native = "native" in words
            if declaration.startswith("static {}"):
                current["methods"].append(("<clinit>", descriptor, True, False))
            elif "(" in declaration:
                name = words[-1]
                if name == current["name"].replace("/", "."):
                    name = "<init>"
                current["methods"].append((name, descriptor, is_static, is_native))
            else:
                current["fields"].append((words[-1], descriptor, is_static, False))
            continue
        pending = line
    return classes


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    javap, jar, output = sys.argv[1:4]
    names = classes_of(jar)
    text = subprocess.run([javap, "-s", "-p", "-cp", jar] + names, check=True,
                          capture_output=True, text=True).stdout
    classes = parse(text)
    if len(classes) != len(names):
        raise SystemExit("javap described %d classes of %d" % (len(classes), len(names)))
    out = ["// Made by make_class_table.py from the compiled classes; do not edit."]
    for i, c in enumerate(classes):
        for kind in ("fields", "methods"):
            out.append("static const jnihost::MemberInfo k%s%d[] = {" % (kind.title(), i))
            for name, descriptor, is_static, is_native in c[kind]:
                out.append("    {%s, %s, %s, %s}," % (c_string(name), c_string(descriptor),
                                                    "true" if is_static else "false",
                                                    "true" if is_native else "false"))
            if not c[kind]:
                out.append("    {nullptr, nullptr, false, false},")
            out.append("};")
    out.append("static const jnihost::ClassInfo kClasses[] = {")
    for i, c in enumerate(classes):
        out.append("    {%s, %s, kFields%d, %d, kMethods%d, %d}," % (
            c_string(c["name"]), c_string(c["super"]), i, len(c["fields"]), i, len(c["methods"])))
    out.append("};")
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
