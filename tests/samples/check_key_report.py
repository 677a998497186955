#!/usr/bin/env python3
"""Runs the key report (com.morvane.samples.KeyInfo) against the simulated
runtime and its default key file, and checks the table, the JSON and the
exit status of each way it can end.

usage: check_key_report.py <java> <tzsamples.jar> <library folder> <runtime folder> [README.md [version]]

With the README, the output it shows must be what the program prints; with
the project's version, --version must print it. MVB_JNI_CHECK_FAIL is the
pattern of the JVM's JNI warnings (CTest sets it): any of them fails.
"""
import json
import os
import re
import subprocess
import sys

java, jar, library, runtime = sys.argv[1:5]
readme = sys.argv[5] if len(sys.argv) > 5 else None
version = sys.argv[6] if len(sys.argv) > 6 else None


def run(*args, runtime_path=runtime, keys=None, locale=None, binary=False):
    env = dict(os.environ, LD_LIBRARY_PATH=runtime_path)
    env.pop("TZSIM_KEYS", None)
    if keys is not None:
        env["TZSIM_KEYS"] = keys
    if locale is not None:
        env["LC_ALL"] = locale
    result = subprocess.run([java, "-Xcheck:jni", f"-Djava.library.path={library}", "-jar", jar, *args],
                            env=env, capture_output=True, text=not binary, timeout=120)
    if binary:
        return result
    # The JVM's JNI checks print their warnings among the output.
    check(not JNI_WARNINGS.search(result.stdout + result.stderr), f"no JNI warnings: {args}", result)
    return result


failures = []
# The lines of the JVM's JNI checks, the pattern every JVM test fails on.
JNI_WARNINGS = re.compile(os.environ["MVB_JNI_CHECK_FAIL"])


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
check(row(out, "Runtime version", "6.70", "build", "2893", "count", "500", "(2026-03-02)"),
      "table: runtime version with its count", table)
check(row(out, "Library version", "6.71", "build", "7124", "count", "500", "(2025-10-27)"),
      "table: library version with its count", table)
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
    check("notes" not in report, "json: no key that is always empty", result)
    check(report["runtime"]["count"] == 500, "json: runtime version count", result)
except (ValueError, KeyError, IndexError, TypeError) as e:
    failures.append(f"json: {e!r}\n{result.stdout}")

# Ways to fail.
result = run("--open", "10:999")
check(result.returncode == 1 and "TzbOpen2 (firm 10, user 999) failed: runtime error 22" in result.stderr,
      "an entry that is missing: message with the runtime error, exit 1", result)
result = run("--open", "4294967295:0")
check(result.returncode == 1 and
      "TzbOpen2 (firm 4294967295, user 0) failed: runtime error 22 (ENTRY_NOT_FOUND)" in result.stderr,
      "the largest firm code is taken; the error's name beside its number", result)

# --open takes decimal (a leading zero too) or 0x hexadecimal codes, 0 to
# 4294967295; anything else ends with one line on standard error and exit 2.
for value, codes in [("10:100", (10, 100)), ("010:0100", (10, 100)), ("0xA:0x64", (10, 100)),
                     ("0XA:0X064", (10, 100)), ("4711:01", (4711, 1))]:
    result = run("--open", value)
    check(result.returncode == 0 and f"Opened entry (firm code {codes[0]}, user code {codes[1]})" in result.stdout,
          f"--open {value}: opens firm {codes[0]}, user {codes[1]}", result)
for value in ["10", "10:", ":100", "10:100:1", "4294967306:100", "10:4294967296", "0x100000000:1",
              "-1:100", "10:-100", "+10:100", "#A:100", "0x:1", "0xG:1", "1e3:1", "10 :100", "1_0:100",
              "\u0661\u0660:100", ""]:
    result = run("--open", value)
    lines = result.stderr.splitlines()
    check(result.returncode == 2 and result.stdout == "" and len(lines) == 1 and "--open" in lines[0],
          f"--open {value!r}: refused with one line, exit 2", result)
result = run("--open")
check(result.returncode == 2 and len(result.stderr.splitlines()) == 1, "--open without its value: one line, exit 2",
      result)

if version:
    result = run("--version", runtime_path="")
    check(result.returncode == 0 and result.stdout == f"KeyInfo {version}\n" and result.stderr == "",
          "--version: the project's version, without a runtime", result)

# The text and the JSON carry the same data: the opened entry's flags and
# the versions' counts are in both.
result = run("--json", "--open", "4711:1")
flags = json.loads(result.stdout)["openedEntry"]["flags"] if result.returncode == 0 else None
check(isinstance(flags, int), "json: the opened entry's flags", result)
result = run("--open", "4711:1")
opened = result.stdout.split("Opened entry (firm code 4711, user code 1)\n", 1)[-1].split("\n\n", 1)[0]
check(result.returncode == 0 and isinstance(flags, int) and row(opened, "Flags", f"0x{flags:08X}"),
      "table: the opened entry's flags, as in the JSON", result)

# Names that are not ASCII: the JSON is UTF-8 whatever the locale.
names = os.path.abspath("key_report_names.ini")
with open(names, "w", encoding="utf-8") as f:
    f.write("[Runtime]\nInfo=Caf\u00e9 runtime\n[Server S1]\nAddress=10.0.0.1\nDescription=Geb\u00e4ude 2\n"
            "Cluster1=B\u00fcro, 10, 100, 5\n")
for locale in ["C", "C.UTF-8"]:
    result = run("--json", keys=names, locale=locale, binary=True)
    try:
        report = json.loads(result.stdout.decode("utf-8"))
        check(result.returncode == 0 and report["runtime"]["description"] == "Caf\u00e9 runtime" and
              report["servers"][0]["description"] == "Geb\u00e4ude 2" and
              report["servers"][0]["clusters"][0]["name"] == "B\u00fcro",
              f"json under LC_ALL={locale}: names in UTF-8", result)
    except (ValueError, KeyError, IndexError) as e:
        failures.append(f"json under LC_ALL={locale}: {e!r}\n{result.stdout!r}")
result = run("--help")
check(result.returncode == 0 and result.stdout.startswith("usage:"), "--help: usage, exit 0", result)
result = run(runtime_path="")
check(result.returncode == 3 and "runtime error 128 (RUNTIME_MISSING)" in result.stderr, "no runtime: exit 3", result)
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

# A command line it does not take: one line that says why and points to
# --help, exit 2, nothing on standard output.
for args in [("--foo",), ("extra",), ("--open=4660:1",), ("--json", "extra"), ("--pages", "--bar")]:
    result = run(*args)
    lines = result.stderr.splitlines()
    check(result.returncode == 2 and result.stdout == "" and len(lines) == 1 and lines[0].endswith("(see --help)")
          and args[-1] in lines[0], f"{' '.join(args)}: refused with one line pointing to --help, exit 2", result)

# A list the runtime could not answer is shown as not read, with the
# error's name, not as an empty list.
def key_file(name, text):
    path = os.path.abspath(name)
    with open(path, "w") as f:
        f.write(text)
    return path


eleven_entries = key_file("key_report_11_entries.ini", "[Port USB]\nNumber=1\n[Box A]\nPort=USB\nSerial=500\n" +
                          "".join(f"Entry{n}=10, {n}\n" for n in range(1, 12)))
eleven_boxes = key_file("key_report_11_boxes.ini", "[Port USB]\nNumber=1\n" +
                        "".join(f"[Box B{n}]\nPort=USB\nSerial={n}\n" for n in range(1, 12)))
json_outputs = {}
for keys, section, note, owner, list_name in [
        (eleven_entries, "Entries", "entry table of box 500 on USB: not read (MORE_DATA)",
         lambda r: r["ports"][0]["boxes"][0], "entries"),
        (eleven_boxes, "Boxes", "boxes on port USB: not read (MORE_DATA)", lambda r: r["ports"][0], "boxes")]:
    result = run(keys=keys)
    shown = result.stdout.split(f"\n{section}\n", 1)[-1].split("\n\n", 1)[0]
    check(result.returncode == 1 and shown == "  " + note, f"{section} not read: the note, not (none)", result)
    result = run("--json", keys=keys)
    try:
        report = json.loads(result.stdout)
        json_outputs[section] = report
        check(owner(report)[list_name] is None and owner(report)["notRead"] == {list_name: "MORE_DATA"} and
              any("MORE_DATA" in e for e in report["errors"]), f"json: {list_name} null and named in notRead", result)
    except (ValueError, KeyError, IndexError, TypeError) as e:
        failures.append(f"json of {keys}: {e!r}\n{result.stdout}")

# docs/key-report.md lists every field of the JSON report: each field the
# report prints is listed there, and each field listed there is printed by
# one of these runs.
def fields(value, path=""):
    found = set()
    if isinstance(value, dict):
        for key, inner in value.items():
            name = f"{path}.{key}" if path else key
            found |= {name} | fields(inner, name)
    elif isinstance(value, list):
        for inner in value:
            found |= fields(inner, path + "[]")
    return found


if readme:
    page = os.path.join(os.path.dirname(readme), "docs", "key-report.md")
    with open(page, encoding="utf-8") as f:
        documented = set(re.findall(r"^\| `([^`]+)` \|", f.read(), re.M))
    printed = set()
    for args, keys in [(("--json", "--pages"), None), (("--json", "--open", "4711:1"), None)]:
        result = run(*args, keys=keys)
        printed |= fields(json.loads(result.stdout)) if result.returncode == 0 else set()
    for report in json_outputs.values():
        printed |= fields(report)
    # No key file makes these lists fail; their objects are printed only then.
    unprinted = {"notRead", "notRead.ports", "notRead.servers", "servers[].notRead", "servers[].notRead.clusters"}
    check(printed - documented == set(), f"docs/key-report.md: printed fields not listed: {sorted(printed - documented)}")
    check(documented - printed - unprinted == set(),
          f"docs/key-report.md: listed fields never printed: {sorted(documented - printed - unprinted)}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
