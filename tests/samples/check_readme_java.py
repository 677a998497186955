#!/usr/bin/env python3
"""Compiles and runs every Java example of the README, copied from its
fenced java blocks, the way the README says to: javac and java with the
API jar as it is shipped (it carries the native library) on the class path,
the simulated runtime on the library search path and its default key file.

usage: check_readme_java.py <README.md> <javac> <java> <shipped tzjavaapi.jar> <runtime folder> <work folder>

Each block must be a whole source file with one public class; every
`javac ... Name.java` command of the README must compile one of them, and a
`--release N` it gives is used. A block of the raw API alone (it imports
com.morvane classes and nothing of com.morvane.tz) is compiled with
`--release 8`, as the raw API runs on Java 8: there must be one, and the
README's command for it must not ask for another release. The programs run
on the JDK given, the one the build uses; for a block of the raw API, every
class it loads from the jar must then have class-file version 52 (Java 8).
MVB_JNI_CHECK_FAIL is the pattern of the JVM's JNI warnings (CTest sets
it): any of them fails.
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile

readme, javac, java, jar, runtime, work = sys.argv[1:7]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
with open(readme, encoding="utf-8") as f:
    text = f.read()

jni_warnings = re.compile(os.environ["MVB_JNI_CHECK_FAIL"])
failures = []
commands = re.findall(r"^\s*(javac .*?(\w+)\.java)\s*$", text, re.M)
releases = {}
for command, name in commands:
    found = re.search(r"--release (\d+)", command)
    if found:
        releases[name] = found.group(1)
blocks = re.findall(r"^```java\n(.*?)^```$", text, re.M | re.S)
raw_blocks = 0
if not blocks:
    failures.append("no java block in the README")
names = []
for number, source in enumerate(blocks, 1):
    found = re.search(r"^public (?:final )?class (\w+)", source, re.M)
    if not found:
        failures.append(f"java block {number} is not a whole source file (no public class):\n{source}")
        continue
    name = found.group(1)
    names.append(name)
    release = releases.get(name)
    if re.search(r"^import com\.morvane\.", source, re.M) and not re.search(r"^import com\.morvane\.tz\b",
                                                                             source, re.M):
        raw_blocks += 1
        if release not in (None, "8"):
            failures.append(f"java block {number} ({name}) uses the raw API alone, but the README compiles it"
                            f" with --release {release}, not 8")
        release = "8"
    folder = os.path.join(work, str(number))
    os.makedirs(folder)
    with open(os.path.join(folder, name + ".java"), "w", encoding="utf-8") as f:
        f.write(source)
    options = ["--release", release] if release else []
    compiled = subprocess.run([javac, "-Xlint:all", "-Werror", *options, "-cp", jar, name + ".java"], cwd=folder,
                              capture_output=True, text=True, timeout=120)
    if compiled.returncode != 0:
        failures.append(f"java block {number} ({name}) does not compile"
                        f"{' for Java ' + release if release else ''}:\n{compiled.stdout}{compiled.stderr}")
        continue
    env = dict(os.environ, LD_LIBRARY_PATH=runtime)
    env.pop("TZSIM_KEYS", None)
    log = ["-Xlog:class+load=info:file=classes.log"] if release == "8" else []
    ran = subprocess.run([java, "-Xcheck:jni", *log, f"-Djava.io.tmpdir={folder}", "-cp", jar + os.pathsep + ".",
                          name], cwd=folder, env=env, capture_output=True, text=True, timeout=120)
    if ran.returncode != 0 or ran.stdout == "" or jni_warnings.search(ran.stdout + ran.stderr):
        failures.append(f"java block {number} ({name}) ends with status {ran.returncode}:\n"
                        f"--- stdout\n{ran.stdout}--- stderr\n{ran.stderr}")
    if log:
        # The classes of the API it loaded, with their class-file versions in the jar.
        with open(os.path.join(folder, "classes.log"), encoding="utf-8") as f:
            loaded = [c for c, source in re.findall(r"\] (com\.morvane\.\S+) source: file:(\S+)", f.read())
                      if os.path.realpath(source) == os.path.realpath(jar)]
        with zipfile.ZipFile(jar) as z:
            versions = {c: int.from_bytes(z.read(c.replace(".", "/") + ".class")[6:8], "big") for c in loaded}
        newer = {c: v for c, v in versions.items() if v > 52}
        if "com.morvane.TzJavaApi" not in versions or newer:
            failures.append(f"java block {number} ({name}) loads classes of the jar that Java 8 cannot load:"
                            f" {newer or sorted(versions)}")

for _, command in commands:
    if command not in names:
        failures.append(f"the README compiles {command}.java, which no java block is")
if raw_blocks == 0:
    failures.append("no java block of the raw API alone, compiled for Java 8")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(blocks)} java blocks ({raw_blocks} of the raw API alone, for Java 8), {len(failures)} failures")
sys.exit(1 if failures else 0)
