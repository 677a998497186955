#!/usr/bin/env python3
"""Each benchmark refuses an option it does not know, or a value that does
not fit, with its usage on standard error and status 2, and measures
nothing; --help prints the usage on standard output.

usage: check_bench_options.py name=command ...  (a command may have arguments)
"""
import shlex
import subprocess
import sys

# Command lines each benchmark must refuse, beside the unknown option all
# of them refuse.
REFUSED = {
    "lz_bench": [["--rounds"], ["--rounds", "x"], ["--rounds", "0"], ["--max-mib", "-1"], ["--max-mib", "2x"],
                 ["--rounds", "3", "7"], ["-rounds", "3"]],
    "lz_file": [["-c", "-d"], ["-x"]],
    "ini_bench": [["load"], ["load", "a", "b"], ["folder", "more"], ["-"]],
    "CallCost": [["a.png", "b.png"]],
}

failures = []
for spec in sys.argv[1:]:
    name, command = spec.split("=", 1)
    command = shlex.split(command)
    for args in [["--no-such-option"], ["--rounds=3", "--no-such-option"]] + REFUSED.get(name, []):
        result = subprocess.run(command + args, capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        if result.returncode != 2 or result.stdout != "" or not result.stderr.startswith(f"{name}: ") \
                or "\nusage: " not in result.stderr:
            failures.append(f"{name} {' '.join(args)}: status {result.returncode}\n--- stdout\n{result.stdout[:2000]}"
                            f"--- stderr\n{result.stderr[:2000]}")
    result = subprocess.run(command + ["--help"], capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
    if result.returncode != 0 or not result.stdout.startswith("usage: ") or result.stderr != "":
        failures.append(f"{name} --help: status {result.returncode}\n--- stdout\n{result.stdout[:2000]}"
                        f"--- stderr\n{result.stderr[:2000]}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(sys.argv) - 1} benchmarks, {len(failures)} failures")
sys.exit(1 if failures else 0)
