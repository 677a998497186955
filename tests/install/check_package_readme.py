#!/usr/bin/env python3
"""Packs the build with CPack, unpacks the package and follows its
top-level README: the README and the CHANGELOG lie at the top, every file
or folder a command of the README names is in the package, and (Linux
tarball) each command runs from the package's folder as written.

usage: check_package_readme.py <build folder> <cpack> <CHANGELOG.md> <work folder> linux|windows

The commands are the README's lines indented by four blanks. A Windows
command's paths are written with backslashes; placeholders are <...>.
"""
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile
import zipfile

build, cpack, changelog, work, platform = sys.argv[1:6]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []

packed = subprocess.run([cpack, "-B", os.path.join(work, "packages")], cwd=build, capture_output=True, text=True,
                        timeout=900)
archives = glob.glob(os.path.join(work, "packages", "*.tar.gz")) + glob.glob(os.path.join(work, "packages", "*.zip"))
if packed.returncode != 0 or len(archives) != 1:
    print(f"FAILED: cpack ends with status {packed.returncode}, packages {archives}\n{packed.stdout}{packed.stderr}")
    sys.exit(1)
unpacked = os.path.join(work, "unpacked")
if archives[0].endswith(".zip"):
    with zipfile.ZipFile(archives[0]) as z:
        z.extractall(unpacked)
else:
    with tarfile.open(archives[0]) as t:
        t.extractall(unpacked)
tops = os.listdir(unpacked)
top = os.path.join(unpacked, tops[0]) if len(tops) == 1 else unpacked

readme_path = os.path.join(top, "README.txt")
if not os.path.isfile(readme_path) or not os.path.isfile(os.path.join(top, "CHANGELOG.md")):
    print(f"FAILED: no README.txt and CHANGELOG.md at the package's top level: {sorted(os.listdir(top))}")
    sys.exit(1)
with open(os.path.join(top, "CHANGELOG.md"), "rb") as f, open(changelog, "rb") as g:
    if f.read() != g.read():
        failures.append("the package's CHANGELOG.md is not the project's")
with open(readme_path, encoding="utf-8") as f:
    readme = f.read()

# Every folder the README's list of folders names is in the package.
for listed in re.findall(r"^  ((?:lib|bin|share|include|simulated-runtime)[^ ,]*[/\\])", readme, re.M):
    if not os.path.isdir(os.path.join(top, listed.replace("\\", "/"))):
        failures.append(f"the README lists the folder {listed}, which the package does not have")

commands = [line[4:] for line in readme.splitlines() if re.match(r"    \S", line)]
if len(commands) < 3:
    failures.append(f"the README shows {len(commands)} commands, expected the key report, the JUnit sample and more")


def named_paths(command):
    """The files and folders of the package a command names."""
    found = []
    for token in (shlex.split(command, posix=True) if platform == "linux" else command.split()):
        value = token.split("=", 1)[1] if "=" in token else token
        for part in value.split(";" if platform == "windows" else ":"):
            part = part.replace("\\", "/") if platform == "windows" else part
            # The package's folder as the shell names it.
            part, inside = re.subn(r"^(%CD%|\$PWD)/", "", part)
            if inside or ("/" in part and not part.startswith(("%", "$", "<", "/", "-"))):
                found.append(part)
    return found


for command in commands:
    paths = named_paths(command)
    for path in paths:
        if not os.path.exists(os.path.join(top, path)):
            failures.append(f"the command `{command}` names {path}, which the package does not have")

if platform == "linux":
    env = {k: v for k, v in os.environ.items() if k not in ("TZSIM_KEYS", "LD_LIBRARY_PATH")}
    for command in commands:
        if "MyProgram" in command:
            continue  # a program of the reader's own
        result = subprocess.run(["bash", "-c", command], cwd=top, env=env, capture_output=True, text=True,
                                timeout=300)
        out = result.stdout + result.stderr
        if result.returncode != 0:
            failures.append(f"`{command}` ends with status {result.returncode}:\n{out[-3000:]}")
        elif "tzsamples.jar" in command and "Tezral key runtime 6.70 (simulated)" not in result.stdout:
            failures.append(f"`{command}`: not the key report of the simulated runtime:\n{out[-3000:]}")
        elif "run-tests" in command and len(re.findall(r"\[\s+[1-9]\d* tests successful", out)) != 3:
            failures.append(f"`{command}`: not the three test classes run:\n{out[-3000:]}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(commands)} commands, {len(failures)} failures")
sys.exit(1 if failures else 0)
