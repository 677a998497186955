#!/usr/bin/env python3
"""Runs the key report (com.morvane.samples.KeyInfo) against the simulated
runtime and its default key file, and checks the table, the JSON and the
exit status of each way it can end.

usage: check_key_report.py <java> <tzsamples.jar> <library folder> <runtime folder> [README.md]

With the README, the output it shows must be what the program prints.
"""
import json
import os
import re
import subprocess
import sys

java, jar, library, runtime = sys.argv[1:5]
readme = sys.argv[5] if len(sys.argv) > 5 else None


def run(*args, runtime_path=runtime, keys=None):
    env = dict(os.environ, LD_LIBRARY_PATH=runtime_path)
    env.pop("TZSIM_KEYS", None)
    if keys is not None:
        env["TZSIM_KEYS"] = keys
    result = subprocess.run([java, "-Xcheck:jni", f"-Djava.library.path={library}", "-jar", jar, *args],
                            env=env, capture_output=True, text=True, timeout=120)
    # The JVM's JNI checks print their warnings among the output.
    check(not JNI_WARNINGS.search(result.stdout + result.stderr), f"no JNI warnings: {args}", result)
    return result


failures = []
JNI_WARNINGS = re.compile(r"WARNING in native method|FATAL ERROR in native method|JNI local refs")


def check(condition, what, result=None):
    if not condition:
        failures.append(what + ("" if result is None else
                                f"\n--- stdout\n{result.stdout}--- stderr\n{result.stderr}"))


def row(text, *cells):
    """A table row holding these cells in order, separated by blanks."""
    return re.search(r"^  " + r"\s+".join(map(re.escape, cells)) + r"\s*$", text, re.M) is not None


# The table: every section, with rows of the default key file.
table = run()
check(table.returncode == 0 and table.stderr == "", "table: exit 0, nothing on stderr", table)
out = table.stdout
for title in ["Versions", "Ports", "Boxes", "Entries", "Opened entry (firm code 10, user code 100)",
              "Key servers", "Clusters"]:
    check(re.search(r"^" + re.escape(title) + r"$", out, re.M) is not None, f"table: section {title}", table)
check("Extended memory" not in out, "table: pages only on request", table)
check(row(out, "Runtime version", "6.70", "build", "2893", "(2026-03-02)"), "table: runtime version", table)
check(row(out, "Library version", "6.71", "build", "7124", "(2025-10-27)"), "table: library version", table)
check(row(out, "LPT1", "2", "0x00000001", "0x00000378", "1"), "table: port LPT1", table)
check(row(out, "USB", "1000234", "0x0001", "3", "0x00000001", "17", "0x00000003", "2", "0x0021"),
      "table: box 1000234", table)
check(row(out, "USB", "1000234", "2", "10", "200", "0x00000005", "0x20270101", "0x00000000"),
      "table: entry 2 of box 1000234", table)
check(row(out, "Status", "flags", "0x0001,", "driver", "interface", "3"), "table: status of the opened entry", table)
check(row(out, "KEYSRV01", "10.20.0.15", "41", "2", "1", "Key", "server,", "building", "2"), "table: server", table)
check(row(out, "KEYSRV01", "2", "Office", "20", "7", "2", "2"), "table: cluster Office", table)
# Columns are aligned: the header and the rows of a table start their
# columns at the same offsets.
ports = out.split("Ports\n", 1)[1].split("\n\n", 1)[0].splitlines()
check(len({line.index("0x") for line in ports[1:]}) == 1 and ports[0].index("Flags") == ports[1].index("0x"),
      "table: aligned columns", table)

if readme:
    with open(readme, encoding="utf-8") as f:
        shown = f.read().split("It prints:\n\n", 1)[-1].split("\nOptions", 1)[0]
    shown = "".join(line[4:] + "\n" for line in shown.rstrip("\n").split("\n"))
    check(shown == out.rstrip("\n") + "\n", "README: the output shown is the program's output", table)

# JSON, with pages.
result = run("--json", "--pages")
check(result.returncode == 0, "json: exit 0", result)
try:
    report = json.loads(result.stdout)
    boxes = {box["serial"]: box for port in report["ports"] for box in port["boxes"]}
    check(sorted(boxes) == [310077, 1000234, 1000987], "json: the three boxes", result)
    check([e["userCode"] for e in boxes[1000234]["entries"]] == [100, 200, 1], "json: entry table", result)
    check(boxes[1000234]["pages"][1]["data"].startswith("4C6963656E736564"), "json: page data", result)
    check(report["openedEntry"]["serial"] == 1000234 and report["openedEntry"]["port"] == "USB",
          "json: opened entry", result)
    check(report["servers"][0]["clusters"][0]["freeUsers"] == 3, "json: cluster users", result)
    check(report["errors"] == [], "json: no errors", result)
except (ValueError, KeyError, IndexError, TypeError) as e:
    failures.append(f"json: {e!r}\n{result.stdout}")

# Ways to fail.
result = run("--open", "10:999")
check(result.returncode == 1 and "TzbOpen2 (firm 10, user 999) failed: runtime error 22" in result.stderr,
      "an entry that is missing: message with the runtime error, exit 1", result)
result = run("--open", "10")
check(result.returncode == 2 and "usage:" in result.stderr, "bad option value: usage, exit 2", result)
result = run("--help")
check(result.returncode == 0 and result.stdout.startswith("usage:"), "--help: usage, exit 0", result)
result = run(runtime_path="")
check(result.returncode == 3 and "runtime error 128" in result.stderr, "no runtime: exit 3", result)
empty = os.path.abspath("key_report_empty.ini")
with open(empty, "w") as f:
    f.write("[Runtime]\nInfo=empty machine\n")
result = run(keys=empty)
check(result.returncode == 0 and row(result.stdout, "(none)"), "a machine without keys: empty tables, exit 0", result)

# A key file that cannot be read: the simulated runtime's one line on
# standard error names the file and the problem, and nothing more is said.
bad = os.path.abspath("key_report_bad.ini")
with open(bad, "w") as f:
    f.write("[Runtime]\nInfo=bad machine\n[Boxes]\n")
missing = os.path.abspath("key_report_missing.ini")
if os.path.exists(missing):
    os.remove(missing)
for keys, where in [(missing, missing + ": "), (bad, bad + ":3: [Boxes]: unknown section")]:
    result = run(keys=keys)
    lines = result.stderr.splitlines()
    check(result.returncode == 3 and result.stdout == "" and len(lines) == 1 and
          lines[0].startswith("simulated runtime: " + where),
          f"unreadable key file {keys}: exit 3, the simulator's one line only", result)

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
