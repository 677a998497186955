#!/usr/bin/env python3
"""The JNI description ahead-of-time Java compilers read (jni-config.json),
made from the lookup tables of the bridge's sources: each RecordIds object
(class name, its FieldSpec table, the no-argument constructor when asked
for), each class found by FindClass and the methods looked up on it.

usage: jni_config.py <out.json> <bridge sources...>
       jni_config.py --check <api jar> <classes jar> <bridge sources...>

--check compares the description inside the API jar with the one the
sources give, makes sure that every JNI lookup in the sources is one this
script reads (so that a new form of lookup cannot be left out unnoticed),
and asks javap whether each class has the fields and methods with the
signatures the bridge looks up.
"""
import json
import re
import subprocess
import sys
import zipfile

TEXT = r'(?:"[^"]*"|\w+)'
CONSTANT = re.compile(r'constexpr\s+const\s+char\s*\*\s*(\w+)\s*=\s*"([^"]*)"')
TABLE = re.compile(r'FieldSpec\s+(\w+)\[\]\s*=\s*\{(.*?)\};', re.S)
PAIR = re.compile(r'\{\s*"(\w+)"\s*,\s*(' + TEXT + r')\s*\}')
RECORD = re.compile(r'RecordIds\s+(\w+)\(\s*(' + TEXT + r')\s*,\s*(\w+)\s*(?:,\s*RecordIds::(\w+)\s*)?\)')
FIND_CLASS = re.compile(r'FindClass\(\s*(' + TEXT + r')\s*\)')
# Methods: the bridge's helpers that take a name and a signature.
METHOD = re.compile(r'(?:GetMethodID\(\s*\w+|FindMethod\([^;]*?)\s*,\s*"([^"]+)"\s*,\s*"([^"]+)"', re.S)
# Every JNI lookup the sources make; each must be one of the forms above.
LOOKUP = re.compile(r'\b(FindClass|GetFieldID|GetStaticFieldID|GetMethodID|GetStaticMethodID)\s*\(')


def lookups(sources):
    """{class: {"fields": {name: signature}, "methods": {(name, signature)}}} and the lookup sites."""
    classes = {}
    sites = {}
    for path in sources:
        with open(path, encoding="utf-8") as f:
            text = re.sub(r'//[^\n]*', '', f.read())
        constants = dict(CONSTANT.findall(text))

        def value(token):
            if token.startswith('"'):
                return token[1:-1]
            if token not in constants:
                sys.exit(f"jni_config.py: {path}: {token} is not a text constant of the file")
            return constants[token]

        tables = {name: [(n, value(s)) for n, s in PAIR.findall(body)] for name, body in TABLE.findall(text)}
        found = []
        for _, cls, table, constructor in RECORD.findall(text):
            entry = classes.setdefault(value(cls), {"fields": {}, "methods": set()})
            if table not in tables:
                sys.exit(f"jni_config.py: {path}: no FieldSpec table {table}")
            entry["fields"].update(tables[table])
            if constructor == "WithConstructor":
                entry["methods"].add(("<init>", "()V"))
        for cls in FIND_CLASS.findall(text):
            if cls != "className":  # the RecordIds' own lookup, of the classes above
                found.append(value(cls))
                classes.setdefault(value(cls), {"fields": {}, "methods": set()})
        methods = [m for m in METHOD.findall(text) if m != ("<init>", "()V")]
        if methods:
            if len(set(found)) != 1:
                sys.exit(f"jni_config.py: {path}: methods looked up, but not on one class found by name")
            classes[found[0]]["methods"].update(methods)
        sites[path] = len(LOOKUP.findall(text))
    return classes, sites


def java_type(descriptor, i=0):
    """The Java name of the type at descriptor[i] and the index after it."""
    dims = 0
    while descriptor[i] == "[":
        dims, i = dims + 1, i + 1
    c = descriptor[i]
    if c == "L":
        end = descriptor.index(";", i)
        name, i = descriptor[i + 1:end].replace("/", "."), end + 1
    else:
        name, i = {"Z": "boolean", "B": "byte", "C": "char", "S": "short", "I": "int", "J": "long",
                   "F": "float", "D": "double", "V": "void"}[c], i + 1
    return name + "[]" * dims, i


def parameters(signature):
    types, i = [], 1
    while signature[i] != ")":
        name, i = java_type(signature, i)
        types.append(name)
    return types


def description(classes):
    out = []
    for cls in sorted(classes):
        entry = {"name": cls.replace("/", ".")}
        if classes[cls]["fields"]:
            entry["fields"] = [{"name": n} for n in classes[cls]["fields"]]
        if classes[cls]["methods"]:
            entry["methods"] = [{"name": n, "parameterTypes": parameters(s)}
                                for n, s in sorted(classes[cls]["methods"])]
        out.append(entry)
    return json.dumps(out, indent=2) + "\n"


def check(api_jar, classes_jar, sources):
    classes, sites = lookups(sources)
    failures = []
    with zipfile.ZipFile(api_jar) as z:
        names = [n for n in z.namelist() if n.endswith("/jni-config.json")]
        if names != ["META-INF/native-image/com.morvane/tzjavaapi/jni-config.json"]:
            failures.append(f"the jar's JNI description: {names}")
        elif z.read(names[0]).decode() != description(classes):
            failures.append("the jar's JNI description is not the one of the bridge's tables")
    # Each lookup site: RecordIds::Ensure (one FindClass, one GetFieldID, one
    # GetMethodID), the field lookups of a table, FindClass of a class
    # listed, the methods of the bridge's helpers. What is left is a form
    # this script does not read.
    for path, count in sites.items():
        with open(path, encoding="utf-8") as f:
            text = re.sub(r'//[^\n]*', '', f.read())
        understood = len(FIND_CLASS.findall(text)) + len(re.findall(r'GetMethodID\(\s*\w+\s*,\s*(?:"|name)', text))
        understood += len(re.findall(r'GetFieldID\(\s*\w+\s*,\s*specs\[i\]\.name', text))
        if count != understood:
            failures.append(f"{path}: {count - understood} JNI lookups of a form the description leaves out")
    # The Java classes have what the bridge looks up: one javap for the
    # API's classes, one for the platform's.
    shown = {}
    for platform in (False, True):
        names = [c.replace("/", ".") for c in classes if c.startswith("java/") == platform]
        if names:
            where = [] if platform else ["-cp", classes_jar]
            out = subprocess.run(["javap", "-p", "-s", *where, *names], capture_output=True, text=True).stdout
            for part in re.split(r'\n(?=Compiled from|\S[^\n]*\bclass )', out):
                header = re.search(r'\bclass (\S+)', part)
                if header:
                    shown.setdefault(header.group(1).replace(".", "/"), "")
                    shown[header.group(1).replace(".", "/")] += part
    for cls, members in sorted(classes.items()):
        declared = re.findall(r'\s(\S+?)(?:\(.*\))?;\n\s+descriptor: (\S+)', shown.get(cls, ""))
        names = {(n.rsplit(".", 1)[-1], d) for n, d in declared}
        for field, signature in members["fields"].items():
            if (field, signature) not in names:
                failures.append(f"{cls} has no field {field} {signature}")
        for method, signature in members["methods"]:
            simple = cls.rsplit("/", 1)[-1].split("$")[-1] if method == "<init>" else method
            if not any(d == signature and n.endswith(simple) for n, d in names):
                failures.append(f"{cls} has no method {method}{signature}")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{sum(len(c['fields']) + len(c['methods']) for c in classes.values())} members of {len(classes)} classes,"
          f" {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4:]))
    classes, _ = lookups(sys.argv[2:])
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write(description(classes))
