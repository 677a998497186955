#!/usr/bin/env python3
"""Writes the class table of the JNI test host from compiled Java classes.

    make_class_table.py <javap> <jar> <output.inc> [class...]

With classes named (binary names, "com.morvane.sim.SimulatedRuntime"), only
those classes of the jar go into the table.

Runs `javap -s -p` over every class of the jar and writes, per class, its
name, its superclass and its fields and methods in the order the class file
declares them, each with its descriptor and whether it is static or native.
Every native method gets a call thunk, one per descriptor and kind: it casts
the bound export to the exact C function type of that native,
`R (JNICALL*)(JNIEnv*, jclass|jobject, args...)`, and calls it with the
arguments taken from a jvalue array, so a call through the host passes the
arguments as a virtual machine does (the platform's calling convention and
the widths of jint and jlong included).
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


C_TYPES = {"Z": "jboolean", "B": "jbyte", "C": "jchar", "S": "jshort", "I": "jint", "J": "jlong",
           "F": "jfloat", "D": "jdouble", "V": "void"}
JVALUE_MEMBERS = {"Z": "z", "B": "b", "C": "c", "S": "s", "I": "i", "J": "j", "F": "f", "D": "d"}
OBJECT_TYPES = {"Ljava/lang/String;": "jstring", "Ljava/lang/Class;": "jclass",
                "Ljava/lang/Throwable;": "jthrowable", "[Z": "jbooleanArray", "[B": "jbyteArray",
                "[C": "jcharArray", "[S": "jshortArray", "[I": "jintArray", "[J": "jlongArray",
                "[F": "jfloatArray", "[D": "jdoubleArray"}


def split_descriptor(descriptor):
    """The argument types and the result type of a method descriptor."""
    args = []
    i = 1
    while descriptor[i] != ")":
        start = i
        while descriptor[i] == "[":
            i += 1
        if descriptor[i] == "L":
            i = descriptor.index(";", i)
        i += 1
        args.append(descriptor[start:i])
    return args, descriptor[i + 1:]


def c_type(java_type):
    if java_type in C_TYPES:
        return C_TYPES[java_type]
    if java_type in OBJECT_TYPES:
        return OBJECT_TYPES[java_type]
    return "jobjectArray" if java_type.startswith("[") else "jobject"


def jvalue_member(java_type):
    return JVALUE_MEMBERS.get(java_type, "l")


def thunk(number, descriptor, is_static):
    args, result = split_descriptor(descriptor)
    self_type = "jclass" if is_static else "jobject"
    function_type = "%s (JNICALL*)(JNIEnv*, %s%s)" % (
        c_type(result), self_type, "".join(", " + c_type(a) for a in args))
    values = []
    for i, a in enumerate(args):
        value = "args[%d].%s" % (i, jvalue_member(a))
        if jvalue_member(a) == "l" and c_type(a) != "jobject":
            value = "static_cast<%s>(%s)" % (c_type(a), value)
        values.append(value)
    call = "reinterpret_cast<%s>(function)(env, static_cast<%s>(self)%s)" % (
        function_type, self_type, "".join(", " + v for v in values))
    lines = ["// %s%s" % ("static " if is_static else "", descriptor),
             "static jvalue Thunk%d(jnihost::NativeFunction function, JNIEnv* env, jobject self, const jvalue* args) {" % number,
             "    jvalue result{};"]
    if not args:
        lines.append("    (void)args;")
    if result == "V":
        lines.append("    %s;" % call)
    elif jvalue_member(result) == "l":
        lines.append("    result.l = %s;" % call)
    else:
        lines.append("    result.%s = %s;" % (jvalue_member(result), call))
    lines += ["    return result;", "}"]
    return lines


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    javap, jar, output = sys.argv[1:4]
    names = classes_of(jar)
    if len(sys.argv) > 4:
        wanted = sys.argv[4:]
        missing = [n for n in wanted if n not in names]
        if missing:
            raise SystemExit("%s has no class %s" % (jar, ", ".join(missing)))
        names = wanted
    text = subprocess.run([javap, "-s", "-p", "-cp", jar] + names, check=True,
                          capture_output=True, text=True).stdout
    classes = parse(text)
    if len(classes) != len(names):
        raise SystemExit("javap described %d classes of %d" % (len(classes), len(names)))
    out = ["// Made by make_class_table.py from the compiled classes; do not edit."]
    thunks = {}
    for c in classes:
        for name, descriptor, is_static, is_native in c["methods"]:
            if is_native and (descriptor, is_static) not in thunks:
                thunks[(descriptor, is_static)] = len(thunks)
                out += thunk(thunks[(descriptor, is_static)], descriptor, is_static)
    for i, c in enumerate(classes):
        for kind in ("fields", "methods"):
            out.append("static const jnihost::MemberInfo k%s%d[] = {" % (kind.title(), i))
            for name, descriptor, is_static, is_native in c[kind]:
                call = "nullptr"
                if kind == "methods" and is_native:
                    call = "Thunk%d" % thunks[(descriptor, is_static)]
                out.append("    {%s, %s, %s, %s, %s}," % (c_string(name), c_string(descriptor),
                                                        "true" if is_static else "false",
                                                        "true" if is_native else "false", call))
            if not c[kind]:
                out.append("    {nullptr, nullptr, false, false, nullptr},")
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
