#!/usr/bin/env python3
"""Compiles and runs every Java example of the README, copied from its
fenced java blocks, the way the README says to: javac and java with the
API jar as it is shipped (it carries the native library) on the class path,
the simulated runtime on the library search path and its default key file.

usage: check_readme_java.py <README.md> <javac> <java> <shipped tzjavaapi.jar> <runtime folder> <work folder>

Each block must be a whole source file with one public class; every
`javac ... Name.java` command of the README must compile one of them.
MVB_JNI_CHECK_FAIL is the pattern of the JVM's JNI warnings (CTest sets
it): any of them fails.
"""
import os
import re
import shutil
import subprocess
import sys

readme, javac, java, jar, runtime, work = sys.argv[1:7]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
with open(readme, encoding="utf-8") as f:
    text = f.read()

jni_warnings = re.compile(os.environ["MVB_JNI_CHECK_FAIL"])
failures = []
blocks = re.findall(r"^```java\n(.*?)^```$", text, re.M | re.S)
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
    folder = os.path.join(work, str(number))
    os.makedirs(folder)
    with open(os.path.join(folder, name + ".java"), "w", encoding="utf-8") as f:
        f.write(source)
    compiled = subprocess.run([javac, "-Xlint:all", "-Werror", "-cp", jar, name + ".java"], cwd=folder,
                              capture_output=True, text=True, timeout=120)
    if compiled.returncode != 0:
        failures.append(f"java block {number} ({name}) does not compile:\n{compiled.stdout}{compiled.stderr}")
        continue
    env = dict(os.environ, LD_LIBRARY_PATH=runtime)
    env.pop("TZSIM_KEYS", None)
    ran = subprocess.run([java, "-Xcheck:jni", f"-Djava.io.tmpdir={folder}", "-cp", jar + os.pathsep + ".", name],
                         cwd=folder, env=env, capture_output=True, text=True, timeout=120)
    if ran.returncode != 0 or ran.stdout == "" or jni_warnings.search(ran.stdout + ran.stderr):
        failures.append(f"java block {number} ({name}) ends with status {ran.returncode}:\n"
                        f"--- stdout\n{ran.stdout}--- stderr\n{ran.stderr}")

for command in re.findall(r"^\s*javac .*?(\w+)\.java\s*$", text, re.M):
    if command not in names:
        failures.append(f"the README compiles {command}.java, which no java block is")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(blocks)} java blocks, {len(failures)} failures")
sys.exit(1 if failures else 0)
