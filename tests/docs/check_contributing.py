#!/usr/bin/env python3
"""Runs the commands of CONTRIBUTING.md's "Run one test" as a contributor
types them: each indented block as one shell script, from the checkout,
in a clean environment (no TZSIM_KEYS, no LD_LIBRARY_PATH). The Windows
block (Wine) is left out.

usage: check_contributing.py <CONTRIBUTING.md> <checkout>

A block must end with status 0, and a block that runs tests must have run
at least one and failed none: JUnit's console ends with status 0 when a
selector finds nothing.
"""
import os
import re
import subprocess
import sys

page, checkout = sys.argv[1:3]
with open(page, encoding="utf-8") as f:
    text = f.read()
section = text.split("\n## Run one test\n", 1)[-1].split("\n## ", 1)[0]

blocks = []
lines = section.split("\n")
i = 0
while i < len(lines):
    if lines[i].startswith("    "):
        block = []
        while i < len(lines) and (lines[i].startswith("    ") or lines[i] == ""):
            block.append(lines[i][4:])
            i += 1
        blocks.append("\n".join(block).strip("\n"))
    else:
        i += 1

env = {k: v for k, v in os.environ.items() if k not in ("TZSIM_KEYS", "LD_LIBRARY_PATH")}
failures = []
ran = 0
for block in blocks:
    if "windows" in block or "wine" in block:
        continue
    ran += 1
    result = subprocess.run(["bash", "-euc", block], cwd=checkout, env=env, capture_output=True, text=True,
                            timeout=600)
    out = result.stdout + result.stderr
    why = None
    if result.returncode != 0:
        why = f"ends with status {result.returncode}"
    elif "-jar " in block and "junit" in block:
        found = re.search(r"\[\s+(\d+) tests successful\s+\]", out)
        failed = re.search(r"\[\s+(\d+) tests failed\s+\]", out)
        if not found or int(found.group(1)) == 0 or not failed or int(failed.group(1)) != 0:
            why = "runs no JUnit test, or one fails"
    elif "--gtest_filter" in block and not re.search(r"\[  PASSED  \] [1-9]\d* test", out):
        why = "runs no GoogleTest case"
    if why:
        failures.append(f"{why}:\n{block}\n--- output\n{out[-3000:]}")

if ran < 5:
    failures.append(f"only {ran} blocks of commands found in 'Run one test'")
for failure in failures:
    print("FAILED:", failure)
print(f"{ran} blocks run, {len(failures)} failures")
sys.exit(1 if failures else 0)
