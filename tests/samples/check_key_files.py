#!/usr/bin/env python3
"""Runs the key report (com.morvane.samples.KeyInfo) against the simulated
runtime with one key file after another, from a table: each row is a key
file, the exit status the report must end with and the first line of what
it prints (standard error first, then standard output).

usage: check_key_files.py <java> <tzsamples.jar> <library folder> <runtime folder>

A key file is user input: whatever it holds, the JVM never dies, and what
the simulated runtime accepts it can answer. What it cannot answer is
refused with one line naming the file, the line and what was expected.
"""
import os
import subprocess
import sys
import tempfile

java, jar, library, runtime = sys.argv[1:5]
folder = tempfile.mkdtemp(prefix="key_files_")


def boxes(count, port="USB"):
    return "".join(f"[Box B{n}]\nPort={port}\nSerial={n}\n" for n in range(1, count + 1))


def entries(count):
    return "".join(f"Entry{n}=10, {n}\n" for n in range(1, count + 1))


PORT = "[Port USB]\nNumber=1\n"          # lines 1-2
BOX = PORT + "[Box A]\nPort=USB\nSerial=500\n"  # lines 3-5
SERVER = "[Server S]\nDescription=d\n"   # lines 1-2
TOO_LARGE = "larger than 64 MiB"
MORE_DATA = "runtime error 5 (MORE_DATA)"

# (what, the file's bytes (or a path of its own), exit status, first line;
# {path} stands for the file's path).
CASES = [
    # Not a key file at all.
    ("a folder", "<folder>", 3, "simulated runtime: {path}: cannot be read (a folder, not a key file)"),
    ("a device that never ends", "/dev/zero", 3, "simulated runtime: /dev/zero: cannot be read (not a regular file)"),
    ("a file past 64 MiB", "<large>", 3, "simulated runtime: {path}: cannot be read (larger than 64 MiB)"),
    # Lists longer than the raw records: a key may have them.
    ("a box with 11 entries", BOX + entries(11), 1,
     "KeyInfo: TzbListBox2 (entry table of box 500 on USB) failed: " + MORE_DATA),
    ("a port with 11 boxes", PORT + boxes(11), 1, "KeyInfo: TzbListPort2 (port USB) failed: " + MORE_DATA),
    # Counts, lengths and texts no runtime could answer.
    ("65537 boxes on a port", PORT + boxes(65537), 3,
     "simulated runtime: {path}:%d: [Box B65536] Port: expected at most 65535 boxes on a port" % (2 + 65535 * 3 + 2)),
    ("a port name of 300 characters", "[Port " + "P" * 300 + "]\nNumber=1\n", 3,
     "simulated runtime: {path}:1: [Port " + "P" * 75 + "...]: expected a port name of at most 63 bytes, not 300"),
    ("an Info of 300 characters", "[Runtime]\nInfo=" + "i" * 300 + "\n", 3,
     "simulated runtime: {path}:2: [Runtime] Info: expected a text of at most 255 bytes, not 300"),
    ("a description of 300 characters", "[Server S]\nDescription=" + "d" * 300 + "\n", 3,
     "simulated runtime: {path}:2: [Server S] Description: expected a text of at most 255 bytes, not 300"),
    ("a cluster name of 300 characters", SERVER + "Cluster1=" + "c" * 300 + ", 1, 2, 3\n", 3,
     "simulated runtime: {path}:3: [Server S] Cluster1: expected a cluster name of at most 199 bytes, not 300"),
    ("a port name with the byte 0xFF", b"[Port U\xff]\nNumber=1\n", 3,
     "simulated runtime: {path}:1: [Port U\\xFF]: expected a name in UTF-8"),
    ("a cluster name with a 4-byte UTF-8 character", SERVER + "Cluster1=Key\U0001F511, 1, 2, 3\n", 3,
     "simulated runtime: {path}:3: [Server S] Cluster1: expected modified UTF-8 (a character past U+FFFF as its surrogate pair), not \"Key\U0001F511\""),
    ("a NUL in two server names", b"[Server S\0X]\n[Server S\0Y]\n", 3,
     "simulated runtime: {path}:1: [Server S\\x00X]: expected a name without NUL"),
    # A number is one name however it is spelt.
    ("Entry01 beside Entry1", BOX + "Entry1=10, 1\nEntry01=10, 2\n", 3,
     "simulated runtime: {path}:7: [Box A] Entry01: given twice (first on line 6, as Entry1)"),
    ("Users01 beside Users1", SERVER + "Cluster1=C, 1, 2, 3\nUsers1=x\nUsers01=y\n", 3,
     "simulated runtime: {path}:5: [Server S] Users01: given twice (first on line 4, as Users1)"),
    # Error lines are safe to print.
    ("a CR inside a value name", PORT + "Fl\rags=1\n", 3,
     "simulated runtime: {path}:3: [Port USB] Fl\\rags: unknown value; expected Number, Flags, Address or Interface"),
    ("a 1 MB line without =", PORT + "x" * (1 << 20) + "\n", 3,
     "simulated runtime: {path}:3: expected [section], name=value or a comment, not \"" + "x" * 80 + "...\""),
]


def run(keys):
    env = dict(os.environ, LD_LIBRARY_PATH=runtime, TZSIM_KEYS=keys)
    return subprocess.run([java, f"-Djava.library.path={library}", "-jar", jar], env=env,
                          capture_output=True, timeout=300)


failures = []
for number, (what, content, status, first) in enumerate(CASES):
    if content == "<folder>":
        path = os.path.join(folder, "a-folder.ini")
        os.makedirs(path, exist_ok=True)
    elif content == "<large>":
        path = os.path.join(folder, "large.ini")
        with open(path, "wb") as f:
            f.write(b"[Runtime]\n")
        os.truncate(path, (64 << 20) + 1)  # sparse: costs no disk
    elif isinstance(content, str) and content.startswith("/dev/"):
        path = content
    else:
        path = os.path.join(folder, f"case{number:02d}.ini")
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode("utf-8"))
    result = run(path)
    output = (result.stderr + result.stdout).decode("utf-8", "backslashreplace")
    got = output.split("\n", 1)[0]
    want = first.format(path=path)
    if result.returncode != status or got != want:
        failures.append(f"{what}: expected exit {status} and\n    {want[:300]}\n  got exit {result.returncode} and\n"
                        f"    {got[:300]}")
    if status == 3 and (result.stdout or output.count("\n") != 1):
        failures.append(f"{what}: the simulator's one line only, got\n{output[:1000]}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures of {len(CASES)} key files")
sys.exit(1 if failures else 0)
