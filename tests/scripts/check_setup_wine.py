#!/usr/bin/env python3
"""Calls mvb_setup_wine of scripts/deps.sh as CONTRIBUTING and test-all do,
with stand-ins for wineserver and wineboot on PATH that record the prefix
they were started with, and checks which prefix it chose.

usage: check_setup_wine.py <deps.sh> <work folder>
"""
import os
import shutil
import subprocess
import sys

deps, work = sys.argv[1:3]
work = os.path.realpath(work)
shutil.rmtree(work, ignore_errors=True)
tools = os.path.join(work, "tools")
root = os.path.join(work, "checkout")
caller = os.path.join(work, "caller")
for folder in (tools, root, caller):
    os.makedirs(folder)
for tool in ("wineserver", "wineboot"):
    with open(os.path.join(tools, tool), "w") as f:
        f.write(f'#!/bin/sh\necho "{tool} $* $WINEPREFIX" >> "{work}/started"\n')
    os.chmod(os.path.join(tools, tool), 0o755)

failures = []
for what, given, expected in [
        ("no WINEPREFIX: the build's own", None, os.path.join(root, "build", "wineprefix")),
        ("the caller's WINEPREFIX is kept", os.path.join(work, "my-prefix"), os.path.join(work, "my-prefix")),
        ("a relative WINEPREFIX is the caller's folder's", "rel/prefix", os.path.join(caller, "rel", "prefix")),
        ("an empty WINEPREFIX counts as none", "", os.path.join(root, "build", "wineprefix"))]:
    if os.path.exists(os.path.join(work, "started")):
        os.remove(os.path.join(work, "started"))
    env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"], MVB_ROOT=root)
    env.pop("WINEPREFIX", None)
    if given is not None:
        env["WINEPREFIX"] = given
    result = subprocess.run(["bash", "-c", f'. "{deps}"; mvb_setup_wine; echo "$WINEPREFIX"'], cwd=caller, env=env,
                            capture_output=True, text=True, timeout=60)
    chosen = result.stdout.strip().splitlines()[-1] if result.stdout.strip() else ""
    with open(os.path.join(work, "started")) if os.path.exists(os.path.join(work, "started")) else open(os.devnull) as f:
        started = f.read().splitlines()
    if result.returncode != 0 or chosen != expected or not started or \
            any(not line.endswith(" " + expected) for line in started):
        failures.append(f"{what}: expected {expected}, chose {chosen!r}, wine started with {started}\n"
                        f"{result.stderr}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
