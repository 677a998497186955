#!/usr/bin/env python3
"""Takes snapshots of machines with the key report (KeyInfo --snapshot) and
loads each into the simulated runtime: the report of a snapshot of a machine
must be the report of the machine.

usage: check_snapshot.py <java> <tzsamples.jar> <library folder> <runtime folder> <source folder> <work folder>
                         [<tzjavaapi.jar> <tztests.jar>]

The machines are the key files of the checkout: the default one and those
of the tests. For each, the report (tables, and JSON with pages) of the
snapshot equals the machine's; so does the opened entry of the first entry
of every box, which shows each port's driver interface; the snapshot of the
snapshot is the same file; and a call that failed on the machine is named
in the snapshot's comments and leaves out only what it could not read.
Then the ways --snapshot ends without a file. With the API and the tests'
jars, a runtime programmed through the probe face reports what a key file
cannot hold as it is (OddMachineSnapshot): the snapshot says what it left
out or cleaned, and the simulated runtime reads it.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys

java, jar, library, runtime, source, work = sys.argv[1:7]
odd_machine_jars = sys.argv[7:9]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

MACHINES = [os.path.join(source, "sim", "default-keys.ini"),
            *sorted(glob.glob(os.path.join(source, "tests", "java", "keys", "*.ini"))),
            os.path.join(source, "tests", "java", "compat", "clusters.ini"),
            os.path.join(source, "tests", "calltable", "keys.ini"),
            *sorted(glob.glob(os.path.join(source, "samples", "junit", "keys", "*.ini")))]
# The JVM's JNI warnings (CTest sets MVB_JNI_CHECK_FAIL): any of them fails.
JNI_WARNINGS = re.compile(os.environ["MVB_JNI_CHECK_FAIL"])
failures = []


def run(*args, keys, runtime_path=runtime):
    env = dict(os.environ, LD_LIBRARY_PATH=runtime_path, TZSIM_KEYS=keys)
    result = subprocess.run([java, "-Xcheck:jni", f"-Djava.library.path={library}", "-jar", jar, *args],
                            env=env, capture_output=True, timeout=300)
    result.stdout = result.stdout.decode("utf-8", "backslashreplace")
    result.stderr = result.stderr.decode("utf-8", "backslashreplace")
    check(not JNI_WARNINGS.search(result.stdout + result.stderr), f"no JNI warnings: {args}", result)
    return result


def check(condition, what, result=None):
    if not condition:
        failures.append(what + ("" if result is None else
                                f"\n--- status {result.returncode}\n--- stdout\n{result.stdout}"
                                f"--- stderr\n{result.stderr}"))


def report(keys, *args):
    """The JSON report, its errors taken out, and the errors."""
    result = run("--json", "--pages", *args, keys=keys)
    try:
        data = json.loads(result.stdout)
    except ValueError:
        check(False, f"{keys}: a JSON report", result)
        return None, None
    errors = data.pop("errors")
    return data, errors


def as_carried(data):
    """The report as a snapshot can carry it: a list the runtime could not
    deliver (null, named in its owner's notRead: a list longer than ten
    fails with MORE_DATA) is left out of the snapshot, so the snapshot's
    report has it empty."""
    if isinstance(data, list):
        return [as_carried(item) for item in data]
    if not isinstance(data, dict):
        return data
    unread = data.get("notRead") or {}
    return {key: [] if key in unread and value is None else as_carried(value)
            for key, value in data.items() if key != "notRead"}


def modified_utf8(data):
    """The text of bytes in modified UTF-8 (C0 80 for U+0000, surrogate pairs in 3-byte halves)."""
    text = data.replace(b"\xc0\x80", b"\x00").decode("utf-8", "surrogatepass")
    return text.encode("utf-16-le", "surrogatepass").decode("utf-16-le")


def values(data):
    """The lines of a key file that are not comments."""
    return [line for line in data.split(b"\n") if not line.startswith(b";")]


def first_entries(data):
    """The firm and user code of the first entry of every box the report lists
    (a list that was not read is null)."""
    return [(box["entries"][0]["firmCode"], box["entries"][0]["userCode"])
            for port in data["ports"] for box in port.get("boxes") or [] if box.get("entries")]


for machine in MACHINES:
    name = os.path.relpath(machine, source)
    snapshot = os.path.join(work, name.replace(os.sep, "_"))
    want, errors = report(machine)
    if want is None:
        continue
    taken = run("--snapshot", snapshot, keys=machine)
    # A call that fails on the machine fails the snapshot too (status 1), and
    # is named on standard error as the report names it; the file is written.
    named = sorted(line for line in taken.stderr.splitlines() if line.startswith("KeyInfo: "))
    check(taken.returncode == (1 if errors else 0) and named == sorted("KeyInfo: " + e for e in errors) and
          taken.stdout.startswith(f"KeyInfo: wrote {snapshot} (") and os.path.exists(snapshot),
          f"{name}: snapshot written, status {1 if errors else 0}, the report's failed calls named", taken)
    if not os.path.exists(snapshot):
        continue
    with open(snapshot, "rb") as f:
        written = f.read()
    comments = modified_utf8(written)
    for error in errors:
        check(error in comments, f"{name}: the failed call {error!r} is in the snapshot's comments")

    got, got_errors = report(snapshot)
    check(got == as_carried(want) and got_errors == [], f"{name}: the snapshot's JSON report is the machine's"
          f"\n--- machine\n{json.dumps(want, indent=1)}\n--- snapshot\n{json.dumps(got, indent=1)}")
    # The tables, of a machine whose lists were all read: a list that was
    # not has a note in the machine's tables and is empty in the snapshot's
    # (the JSON above compares the rest).
    if not errors:
        table, table_of_snapshot = run(keys=machine), run(keys=snapshot)
        check(table_of_snapshot.stdout == table.stdout and table_of_snapshot.stderr == "",
              f"{name}: the snapshot's table report is the machine's", table_of_snapshot)
    # The report opens one entry; opening the first entry of each box shows
    # the driver interface of each port with an entry.
    for firm, user in first_entries(want)[1:]:
        opened, opened_errors = report(machine, "--open", f"{firm}:{user}")
        again, _ = report(snapshot, "--open", f"{firm}:{user}")
        check(opened is not None and again is not None and
              opened["openedEntry"] == again["openedEntry"] and opened["openedEntry"] is not None,
              f"{name}: --open {firm}:{user} of the snapshot is the machine's: {opened and opened['openedEntry']}"
              f" / {again and again['openedEntry']}")

    # The snapshot of the snapshot: the same file; of a machine with failed
    # calls, the same values (the comments on the failures are gone).
    second = snapshot + ".again"
    result = run("--snapshot", second, keys=snapshot)
    with open(second, "rb") as f:
        again = f.read()
    check(result.returncode == 0 and (values(again) == values(written) if errors else again == written),
          f"{name}: the snapshot of the snapshot is the same file", result)

# What the runtime does not report is said in the snapshot: users as a
# count under made-up names, a port without an entry to open.
with open(os.path.join(work, "sim_default-keys.ini"), encoding="utf-8") as f:
    text = f.read()
check("\nUsers1=user1, user2\n" in text and "\nUsers2" not in text and
      "the runtime does not report their names" in text and "; What a snapshot cannot carry" in text,
      "default key file: the users of cluster 1 by count, and what a snapshot cannot carry")
with open(os.path.join(work, "tests_java_keys_long-lists.ini"), encoding="utf-8") as f:
    text = f.read()
check("[Port USB]\nNumber=1\nFlags=0x00000000\nAddress=0x00000000\n"
      "; Interface: not reported (no box on this port has an entry to open)\n"
      "; The boxes of this port are left out: TzbListPort2 (port USB) failed: runtime error 5 (MORE_DATA)\n" in text,
      "long lists: a port whose box list the runtime cannot hand over is written without boxes, and says so")

# Ways to end without a snapshot. The file is written only when a snapshot
# was taken: with status 2, 3 or 5 an existing file stays as it was.
default = MACHINES[0]
kept = os.path.join(work, "kept.ini")
folder = os.path.join(work, "a-folder")
os.makedirs(folder)
bad = os.path.join(work, "bad.ini")
with open(bad, "w") as f:
    f.write("[Runtime]\n[Boxes]\n")
CASES = [
    # (what, arguments, key file, runtime folder, status, one line on standard error)
    ("a folder that does not exist", ["--snapshot", os.path.join(work, "none", "s.ini")], default, runtime, 5,
     f"KeyInfo: --snapshot {os.path.join(work, 'none', 's.ini')}: cannot be written (its folder does not exist)"),
    ("a folder", ["--snapshot", folder], default, runtime, 5,
     f"KeyInfo: --snapshot {folder}: cannot be written (Is a directory)"),
    ("the root folder", ["--snapshot", "/"], default, runtime, 5,
     "KeyInfo: --snapshot /: cannot be written (not the name of a file)"),
    ("no runtime", ["--snapshot", kept], default, "", 3,
     "KeyInfo: the key runtime TzWin64.dll cannot be loaded: runtime error 128 (RUNTIME_MISSING)"),
    ("a key file that cannot be read", ["--snapshot", kept], bad, runtime, 3,
     f"simulated runtime: {bad}:2: [Boxes]: unknown section; expected [Runtime], [Port <name>], [Box <name>], "
     "[Server <name>] or [Faults]"),
    ("no FILE", ["--snapshot"], default, runtime, 2,
     "KeyInfo: --snapshot needs FILE (a name that starts with - as ./-name; see --help)"),
    ("an option for FILE", ["--snapshot", "--json"], default, runtime, 2,
     "KeyInfo: --snapshot needs FILE (a name that starts with - as ./-name; see --help)"),
    ("with an option of the report", ["--pages", "--snapshot", kept], default, runtime, 2,
     "KeyInfo: --snapshot writes a key file and takes no other option (see --help)"),
]
for what, args, keys, runtime_path, status, line in CASES:
    with open(kept, "w") as f:
        f.write("; kept\n")
    result = run(*args, keys=keys, runtime_path=runtime_path)
    with open(kept) as f:
        unchanged = f.read() == "; kept\n"
    check(result.returncode == status and result.stdout == "" and result.stderr.splitlines() == [line] and unchanged,
          f"{what}: status {status}, the one line {line!r}, no file written", result)
check(not [name for name in os.listdir(work) if name.endswith(".tmp")],
      f"no temporary file left beside the snapshots: {os.listdir(work)}")
# An existing file is replaced by the snapshot.
result = run("--snapshot", kept, keys=default)
with open(kept, encoding="utf-8") as f:
    check(result.returncode == 0 and f.read().startswith("; A key file of the simulated runtime"),
          "an existing file: replaced by the snapshot", result)
result = run("--help", keys=default)
check(result.returncode == 0 and "--snapshot FILE" in result.stdout and "5 the snapshot file cannot be written"
      in result.stdout, "--help names --snapshot and its status", result)

# A runtime that reports what a key file cannot hold as it is: the snapshot
# leaves out or cleans it, says so, and is a file the simulated runtime reads.
if odd_machine_jars:
    odd = os.path.join(work, "odd.ini")
    env = dict(os.environ, LD_LIBRARY_PATH=runtime)
    result = subprocess.run([java, "-Xcheck:jni", f"-Djava.library.path={library}", "-cp",
                             os.pathsep.join([odd_machine_jars[0], jar, odd_machine_jars[1]]),
                             "com.morvane.test.OddMachineSnapshot", odd], env=env, capture_output=True, text=True,
                            timeout=300)
    check(result.returncode == 1 and not JNI_WARNINGS.search(result.stdout + result.stderr) and
          os.path.exists(odd), "odd machine: snapshot written, status 1 (the calls not programmed fail)", result)
    if os.path.exists(odd):
        with open(odd, encoding="utf-8") as f:
            text = f.read()
        S255 = "S" * 255
        for lines in [
                '; Info: "Odd\\u000Aruntime " written as "Odd_runtime" (a key file cannot hold a line break)\n'
                'Info=Odd_runtime\n',
                "; Date: the runtime reports 0000-13-40, which a key file cannot hold; left out\n",
                '; Port "Dock\\u000A1 ": written as "Dock_1" (a key file cannot hold a line break)\n[Port Dock_1]\n',
                '; Box 0 on port "Dock\\u000A1 " left out: serial number 0 stands for any box in a key file\n',
                '; Box 500 on port "Dock\\u000A1 " left out: another box has that serial number already\n',
                '; Port "Dock_1" left out: its name as a key file can hold it, "Dock_1", is another section\'s\n',
                '; Port "LPT" left out, with its boxes: its number 1 is another port\'s already',
                '; Key server "Dock_1" left out: a port has its name',
                f'\n[Server {S255}]\n',
                '; Cluster1 name: "A, B" written as "A_ B" (a key file separates a list by commas)\n'
                'Cluster1=A_ B, 1, 1, 5\n',
                "; Cluster 2 left out: the server has a cluster of firm code 1 and user code 1 already",
                "; Cluster2: the runtime numbers it 7;",
                "Cluster2=C, 2, 2, 1\n",
                "; Users2: the runtime reports 3 free users of 1; written with none in use\n",
                "\nUsers1=user1, user2, user3\n"]:
            check(lines in text, f"odd machine: the snapshot has {lines!r}\n--- snapshot\n{text}")
        loaded, loaded_errors = report(odd)
        if loaded is not None:
            check(loaded_errors == [] and loaded["runtime"]["description"] == "Odd_runtime" and
                  [p["name"] for p in loaded["ports"]] == ["Dock_1"] and
                  [b["serial"] for p in loaded["ports"] for b in p["boxes"]] == [500] and
                  [s["name"] for s in loaded["servers"]] == [S255] and
                  [(c["name"], c["maxUsers"], c["freeUsers"]) for c in loaded["servers"][0]["clusters"]] ==
                  [("A_ B", 5, 2), ("C", 1, 1)],
                  f"odd machine: the simulated runtime reads the snapshot\n{json.dumps(loaded, indent=1)}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures of the snapshots of {len(MACHINES)} key files")
sys.exit(1 if failures else 0)
