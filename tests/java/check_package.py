#!/usr/bin/env python3
"""Checks the shipped Java jars (cmake/MvbJavaPackage.cmake).

usage: check_package.py layout [--no-jni-config] <api jar> <platform>=<library>...
       check_package.py extract <java> <api jar> <classes jar> <tests jar>
       check_package.py reproducible <python> <make_jar.py> <javac> <sources> <manifest> <api jar> <name>=<file>...
       check_package.py maven <mvn> <java> <consumer folder> <repository> <work folder>

layout: the native library of each platform where the loader looks for it,
byte for byte the built one, the JNI description (absent with
--no-jni-config: a Windows build with no Linux build's description), the
manifest's module name, and every entry with the fixed date.
extract: with an empty java.library.path the API jar loads its own library,
extracted once to a private folder, and says where it looked when neither
place has it.
reproducible: the classes compiled and packed again in another folder,
from sources copied there, give the same jar.
maven: a Maven build offline resolves the artifact from the repository and
its program runs.
"""
import os
import pwd
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import zipfile

failures = []


def check(condition, what, detail=""):
    if not condition:
        failures.append(what + (f"\n{detail}" if detail else ""))


def layout(jar, libraries, jni_config=True):
    with zipfile.ZipFile(jar) as z:
        names = z.namelist()
        manifest = z.read("META-INF/MANIFEST.MF").decode()
        check(names[:2] == ["META-INF/", "META-INF/MANIFEST.MF"], "the manifest comes first", names[:3])
        check("Automatic-Module-Name: com.morvane.tzjavaapi\r\n" in manifest, "module name", manifest)
        check(all(i.date_time == (1980, 1, 1, 0, 0, 0) for i in z.infolist()), "fixed entry dates")
        check(("META-INF/native-image/com.morvane/tzjavaapi/jni-config.json" in names) == jni_config,
              "JNI description" if jni_config else "no JNI description")
        natives = sorted(n for n in names if n.startswith("com/morvane/native/") and not n.endswith("/"))
        expected = []
        for item in libraries:
            platform, _, path = item.partition("=")
            name = f"com/morvane/native/{platform}/{os.path.basename(path)}"
            expected.append(name)
            with open(path, "rb") as f:
                check(name in names and z.read(name) == f.read(), f"{name} is the built library")
        check(natives == sorted(expected), "the native libraries and nothing else", natives)


def extract(java, api_jar, classes_jar, tests_jar):
    user = pwd.getpwuid(os.getuid()).pw_name
    with tempfile.TemporaryDirectory() as tmp:
        def run(jar):
            env = dict(os.environ, LD_LIBRARY_PATH="")
            return subprocess.run([java, "-Xcheck:jni", "-Djava.library.path=", f"-Djava.io.tmpdir={tmp}", "-cp",
                                   f"{jar}:{tests_jar}", "com.morvane.test.LastErrorMain"],
                                  env=env, capture_output=True, text=True, timeout=120)

        first = run(api_jar)
        check(first.stdout == "TzbGetLastError: 128\n", "loads its own library with an empty path",
              first.stdout + first.stderr)
        folders = os.listdir(tmp)
        check(len(folders) == 1 and re.fullmatch(r"tezraljni64-[0-9a-f]{16}-" + re.escape(user), folders[0]),
              "one folder named by the library's digest and the user", folders)
        if failures:
            return
        folder = os.path.join(tmp, folders[0])
        library = os.path.join(folder, "libtezraljni64.so")
        check(stat.S_IMODE(os.stat(folder).st_mode) == 0o700, "the folder is its owner's only")
        before = os.stat(library)
        second = run(api_jar)
        after = os.stat(library)
        check(second.stdout == first.stdout, "a second run", second.stderr)
        check((before.st_ino, before.st_mtime_ns) == (after.st_ino, after.st_mtime_ns), "extracted once")
        check(os.listdir(folder) == ["libtezraljni64.so"], "nothing else left in the folder", os.listdir(folder))

        # A changed copy is written again; a folder open to others is refused.
        with open(library, "r+b") as f:
            f.write(b"\0")
        check(run(api_jar).stdout == first.stdout, "a damaged copy is replaced")
        os.chmod(folder, 0o755)
        refused = run(api_jar)
        check(refused.returncode != 0 and "open to others" in refused.stderr, "a folder open to others is refused",
              refused.stderr)
        os.chmod(folder, 0o700)

        # Neither place: one error that names both.
        missing = run(classes_jar)
        check("not in java.library.path ()" in missing.stderr and "com/morvane/native/linux-x86_64/" in missing.stderr
              and "the jar holds no library for linux-x86_64" in missing.stderr, "one error naming both places",
              missing.stderr)


def reproducible(python, make_jar, javac, sources, manifest, api_jar, files):
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "elsewhere", "java")
        shutil.copytree(sources, copy)
        classes = os.path.join(tmp, "classes")
        # The API jar's sources (java/declared is a jar of its own).
        java_files = [os.path.join(r, f) for r, _, fs in os.walk(os.path.join(copy, "com")) for f in fs
                      if f.endswith(".java")]
        subprocess.run([javac, "-encoding", "UTF-8", "-d", classes, *java_files], check=True)
        out = os.path.join(tmp, "again.jar")
        args = [python, make_jar, out, "--manifest", manifest, "--tree", classes]
        for item in files:
            args += ["--file", item]
        subprocess.run(args, check=True, env=dict(os.environ, SOURCE_DATE_EPOCH=""))
        with open(out, "rb") as a, open(api_jar, "rb") as b:
            again, built = a.read(), b.read()
        check(again == built, "the jar made again in another folder is the same, byte for byte")
        check(tmp.encode() not in built and os.path.dirname(sources).encode() not in again,
              "no build folder in the jar")


def maven(mvn, java, consumer, repository, work):
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(consumer, work)
    result = subprocess.run([mvn, "-o", "-B", "-q", "-s", "settings.xml", f"-Dmaven.repo.local={work}/m2",
                             "-Daether.offline.protocols=file", f"-Dtz.repo=file://{repository}",
                             "compile", "dependency:build-classpath", "-Dmdep.outputFile=classpath.txt"],
                            cwd=work, capture_output=True, text=True, timeout=600)
    check(result.returncode == 0, "maven: compile offline against the artifact", result.stdout + result.stderr)
    if result.returncode:
        return
    with open(os.path.join(work, "classpath.txt")) as f:
        classpath = f.read().strip()
    check(classpath.endswith("com/morvane/tzjavaapi/6.71.0/tzjavaapi-6.71.0.jar"), "maven: the artifact", classpath)
    run = subprocess.run([java, "-Djava.library.path=", f"-Djava.io.tmpdir={work}", "-cp",
                          f"target/classes:{classpath}", "demo.ListKeys"], cwd=work, capture_output=True, text=True,
                         env=dict(os.environ, LD_LIBRARY_PATH=""), timeout=120)
    check(run.stdout == "Version 6.71 of October 27, 2025\nRUNTIME_MISSING\n", "maven: the program runs",
          run.stdout + run.stderr)


mode, args = sys.argv[1], sys.argv[2:]
if mode == "layout":
    jni_config = args[:1] != ["--no-jni-config"]
    if not jni_config:
        args = args[1:]
    layout(args[0], args[1:], jni_config)
elif mode == "extract":
    extract(*args)
elif mode == "reproducible":
    reproducible(*args[:6], args[6:])
elif mode == "maven":
    maven(*args)
for failure in failures:
    print("FAILED:", failure)
print(f"{mode}: {len(failures)} failures")
sys.exit(1 if failures else 0)
