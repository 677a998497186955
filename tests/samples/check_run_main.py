#!/usr/bin/env python3
"""Runs scripts/run-main in a checkout of its own, the way a newcomer runs
it from another folder, and checks how it ends.

usage: check_run_main.py <run-main> <bin folder of a Linux build> <version> <work folder>

The checkout holds a copy of the script, a deps.sh that finds every package,
and the build's bin folder; a cmake on PATH stands in for the build (it
succeeds, or fails when FAKE_CMAKE_FAILS is set), and the real java runs the
real key report against the simulated runtime.
"""
import os
import re
import shutil
import subprocess
import sys

script, bin_folder, version, work = sys.argv[1:5]
work = os.path.realpath(work)
shutil.rmtree(work, ignore_errors=True)
checkout = os.path.join(work, "checkout")
tools = os.path.join(work, "tools")
caller = os.path.join(work, "caller")
for folder in [os.path.join(checkout, "scripts"), os.path.join(checkout, "build", "linux"), tools,
               os.path.join(caller, "keys")]:
    os.makedirs(folder)
shutil.copy(script, os.path.join(checkout, "scripts", "run-main"))
with open(os.path.join(checkout, "scripts", "deps.sh"), "w") as f:
    f.write("mvb_ensure_packages() { return 0; }\n")
os.symlink(os.path.realpath(bin_folder), os.path.join(checkout, "build", "linux", "bin"))
with open(os.path.join(tools, "cmake"), "w") as f:
    f.write('#!/bin/sh\nif [ -n "${FAKE_CMAKE_FAILS:-}" ]; then echo "cmake: the build broke"; exit 1; fi\n')
os.chmod(os.path.join(tools, "cmake"), 0o755)
with open(os.path.join(caller, "keys", "mine.ini"), "w") as f:
    f.write("[Runtime]\nInfo=the caller's machine\n")

failures = []


def run(*args, keys=None, cmake_fails=False, cwd=caller):
    env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
    env.pop("TZSIM_KEYS", None)
    env.pop("FAKE_CMAKE_FAILS", None)
    if keys is not None:
        env["TZSIM_KEYS"] = keys
    if cmake_fails:
        env["FAKE_CMAKE_FAILS"] = "1"
    return subprocess.run(["bash", os.path.join(checkout, "scripts", "run-main"), *args], cwd=cwd, env=env,
                          capture_output=True, text=True, timeout=120)


def check(condition, what, result):
    if not condition:
        failures.append(f"{what}\n--- status {result.returncode}\n--- stdout\n{result.stdout}"
                        f"--- stderr\n{result.stderr}")


# A key file named relative to the caller's folder is the caller's file.
for keys in ["keys/mine.ini", "./keys/../keys/mine.ini", os.path.join(caller, "keys", "mine.ini")]:
    result = run(keys=keys)
    check(result.returncode == 0 and "Runtime          the caller's machine" in result.stdout,
          f"TZSIM_KEYS={keys}: the caller's key file", result)

# A key file that is not there: the one line names it by its absolute path.
result = run(keys="keys/missing.ini")
lines = result.stderr.splitlines()
missing = os.path.join(caller, "keys", "missing.ini")
check(result.returncode == 3 and len(lines) == 1 and lines[0].startswith(f"simulated runtime: {missing}: "),
      "a missing key file: named by its absolute path, exit 3", result)

# Without TZSIM_KEYS the default key file beside the simulated runtime.
result = run("--json")
check(result.returncode == 0 and '"description": "Tezral key runtime 6.70 (simulated)"' in result.stdout,
      "no TZSIM_KEYS: the default key file", result)

# A failed build has a status of its own and names its log.
result = run(cmake_fails=True)
log = os.path.join(checkout, "build", "linux-main.log")
check(result.returncode == 4 and result.stdout == "" and "cmake: the build broke" in result.stderr and
      f"build failed (full log: {log})" in result.stderr, "a failed build: its log on stderr, exit 4", result)

# So is the file of --snapshot FILE; a file that cannot be written has a
# status of its own.
snapshot = os.path.join(caller, "keys", "snap.ini")
result = run("--snapshot", "keys/snap.ini", keys="keys/mine.ini")
check(result.returncode == 0 and result.stdout.startswith(f"KeyInfo: wrote {snapshot} (") and
      os.path.isfile(snapshot) and not os.path.exists(os.path.join(checkout, "keys", "snap.ini")),
      "--snapshot keys/snap.ini: written in the caller's folder", result)
result = run("--snapshot", "none/snap.ini")
check(result.returncode == 5 and result.stderr.startswith(f"KeyInfo: --snapshot {caller}/none/snap.ini: "),
      "--snapshot into a folder that does not exist: exit 5", result)

result = run("--version")
check(result.returncode == 0 and result.stdout == f"KeyInfo {version}\n", "--version", result)

# --help describes the script without building anything: every option of
# the key report, the key file's variable and every exit status, 4 and 5 too.
result = run("--help", cmake_fails=True)
options = set(re.findall(r"^  (--[a-z]+)", subprocess.run(
    ["java", "-jar", os.path.join(bin_folder, "tzsamples.jar"), "--help"], capture_output=True, text=True).stdout,
    re.M))
check(result.returncode == 0 and result.stdout.startswith("usage: bash scripts/run-main") and
      "TZSIM_KEYS" in result.stdout and all(re.search(rf"^  {n}  ", result.stdout, re.M) for n in "012345") and
      len(options) >= 5 and all(re.search(rf"^  {o}\b", result.stdout, re.M) for o in options),
      f"--help: the script, TZSIM_KEYS, exit statuses 0 to 5 and the options {sorted(options)}", result)

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
