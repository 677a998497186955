#!/usr/bin/env python3
"""Makes a key file of the examples in docs/key-file.md's table of sections
and values and runs the key report against it: the simulated runtime must
take the file as it is, and the report must show each example's value.
Then the page forms the page describes: without the comma refused, with
blanks between the bytes the same page.

usage: check_key_file_examples.py <key-file.md> <java> <tzsamples.jar> <library folder> <runtime folder> <work folder>
"""
import json
import os
import re
import shutil
import subprocess
import sys

page, java, jar, library, runtime, work = sys.argv[1:7]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
with open(page, encoding="utf-8") as f:
    text = f.read()
table = text.split("\n## Sections and values\n", 1)[1].split("\n\n| section |", 1)[1].split("\n\n", 1)[0]

SECTIONS = {"Runtime": "[Runtime]", "Port": "[Port USB]", "Box": "[Box Design]", "Server": "[Server KEYSRV01]"}
values = {}          # (kind, name) -> value
order = []
kind = None
for row in table.splitlines()[2:]:
    cells = [c.strip() for c in row.strip("|").split(" | ")]
    found = re.match(r"`\[(\w+)", cells[0])
    if found:
        kind = found.group(1)
    for example in re.findall(r"`([A-Za-z0-9]+)=([^`]*)`", cells[-1]):
        values[(kind, example[0])] = example[1]
        order.append((kind, example[0]))

failures = []


def write(name, replace=None):
    lines = []
    for section_kind, header in SECTIONS.items():
        lines.append(header)
        for k, name_ in order:
            if k == section_kind:
                value = values[(k, name_)]
                if replace and (k, name_) in replace:
                    value = replace[(k, name_)]
                lines.append(f"{name_}={value}")
        lines.append("")
    path = os.path.join(work, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return path


def report(path):
    env = dict(os.environ, LD_LIBRARY_PATH=runtime, TZSIM_KEYS=path)
    return subprocess.run([java, f"-Djava.library.path={library}", "-jar", jar, "--json", "--pages"], env=env,
                          capture_output=True, text=True, timeout=120)


def number(text):
    return int(text, 16) if text.lower().startswith("0x") else int(text)


result = report(write("examples.ini"))
if result.returncode != 0:
    failures.append(f"the examples' key file: exit {result.returncode}\n{result.stderr}")
else:
    r = json.loads(result.stdout)
    v = values
    port = r["ports"][0]
    box = port["boxes"][0]
    server = r["servers"][0]
    cluster = v[("Server", "Cluster1")].split(", ")
    entry2 = [number(x) for x in v[("Box", "Entry2")].split(", ")]
    signature, data = (x.strip() for x in v[("Box", "Page0")].split(","))
    version = v[("Runtime", "Version")].split(".")
    expected = [
        ("Info", r["runtime"]["description"], v[("Runtime", "Info")]),
        ("Version", (r["runtime"]["version"], r["runtime"]["build"], r["runtime"]["count"]),
         (".".join(version[:2]), int(version[2]), int(version[3]))),
        ("Date", r["runtime"]["date"], v[("Runtime", "Date")]),
        ("Version2", r["runtime"]["version2"], number(v[("Runtime", "Version2")])),
        ("Version3", r["runtime"]["version3"], number(v[("Runtime", "Version3")])),
        ("Port Number", port["number"], number(v[("Port", "Number")])),
        ("Port Flags", port["flags"], number(v[("Port", "Flags")])),
        ("Port Address", port["address"], number(v[("Port", "Address")])),
        ("Interface", r["openedEntry"]["driverInterface"], number(v[("Port", "Interface")])),
        ("Box Port", port["name"], v[("Box", "Port")]),
        ("Serial", box["serial"], number(v[("Box", "Serial")])),
        ("Mask", box["mask"], number(v[("Box", "Mask")])),
        ("Box Version", box["version"], number(v[("Box", "Version")])),
        ("AsicBuild", box["asicBuild"], number(v[("Box", "AsicBuild")])),
        ("Box Flags", box["flags"], number(v[("Box", "Flags")])),
        ("ProgramCount", box["programCount"], number(v[("Box", "ProgramCount")])),
        ("Config", box["config"], number(v[("Box", "Config")])),
        ("Entry1", (box["entries"][0]["firmCode"], box["entries"][0]["userCode"]),
         tuple(number(x) for x in v[("Box", "Entry1")].split(", "))),
        ("Entry2", [box["entries"][1][k] for k in ("firmCode", "userCode", "data1", "data2", "flags")], entry2),
        ("Page0", (box["pages"][0]["signature"], box["pages"][0]["data"]), (signature, data)),
        ("Server Address", server["address"], v[("Server", "Address")]),
        ("Description", server["description"], v[("Server", "Description")]),
        ("Update", server["update"], number(v[("Server", "Update")])),
        ("Cluster1", [server["clusters"][0][k] for k in ("name", "firmCode", "userCode", "maxUsers")],
         [cluster[0]] + [number(x) for x in cluster[1:]]),
        ("Users1", server["clusters"][0]["freeUsers"], number(cluster[3]) - len(v[("Server", "Users1")].split(","))),
    ]
    for what, got, want in expected:
        if got != want:
            failures.append(f"{what}: the report shows {got!r}, the example gives {want!r}")
    if len(order) < 24:
        failures.append(f"only {len(order)} examples in the table")

# A page without its comma is refused; blanks between the bytes are allowed.
signature, data = (x.strip() for x in values[("Box", "Page0")].split(","))
spaced = " ".join(signature[i:i + 2] for i in range(0, 16, 2)) + ", " + " ".join(
    data[i:i + 2] for i in range(0, 64, 2))
for what, form, status in [("80 digits in one run", signature + data, 3),
                           ("a blank instead of the comma", signature + " " + data, 3),
                           ("blanks between the bytes", spaced, 0)]:
    result = report(write("page.ini", {("Box", "Page0"): form}))
    if result.returncode != status or (status == 3 and "expected signature, data" not in result.stderr):
        failures.append(f"a page with {what}: expected exit {status}, got {result.returncode}\n{result.stderr}")
    elif status == 0:
        shown = json.loads(result.stdout)["ports"][0]["boxes"][0]["pages"][0]
        if (shown["signature"], shown["data"]) != (signature, data):
            failures.append(f"a page with {what}: shows {shown}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(order)} examples, {len(failures)} failures")
sys.exit(1 if failures else 0)
