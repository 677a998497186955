#!/usr/bin/env python3
"""Checks the export and import tables of the Windows JNI library.

check_dll.py <objdump> <dll> <folders of the javac -h headers, separated by ":"> <pending file>

Exports: exactly the JNI names of the generated headers (a header found in
an earlier folder hides one of the same name in a later folder, as in the
build's include path), JNI_OnLoad,
JNI_OnUnload and the four version functions, and nothing else (no C++
symbols). Names listed in the pending file may be missing, and must be: a
pending name that is exported is an error too, so the list is emptied as
the native methods are implemented. Imports: Windows system DLLs only.
"""
import re
import subprocess
import sys
from pathlib import Path

VERSION_EXPORTS = {"tezralJni_version_major_6", "tezralJni_version_minor_71",
                   "tezralJni_version_final_0", "tezralJni_version_string"}
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ntdll.dll",
               "ws2_32.dll", "shell32.dll", "ole32.dll", "oleaut32.dll", "version.dll",
               "shlwapi.dll", "bcrypt.dll", "ucrtbase.dll"}


def exported_names(dump):
    names, in_table = [], False
    for line in dump.splitlines():
        if line.strip().startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
            continue
        if in_table:
            match = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s*$", line)
            if not match:
                break
            names.append(match.group(1))
    return names


def main(objdump, dll, headers, pending_file):
    dump = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    exported = exported_names(dump)
    expected = {"JNI_OnLoad", "JNI_OnUnload"} | VERSION_EXPORTS
    seen = set()
    for folder in headers.split(":"):
        for header in sorted(Path(folder).glob("*.h")):
            if header.name in seen:
                continue
            seen.add(header.name)
            expected |= set(re.findall(r"JNIEXPORT .* JNICALL (Java_\w+)", header.read_text()))
    pending = set()
    if Path(pending_file).exists():
        pending = {line.strip() for line in Path(pending_file).read_text().splitlines()
                   if line.strip().startswith("Java_")}

    errors = []
    for name in exported:
        if name not in expected:
            errors.append(f"unexpected export: {name}")
        elif name in pending:
            errors.append(f"exported but still listed as pending: {name}")
    missing = sorted(expected - set(exported))
    errors += [f"missing export: {name}" for name in missing if name not in pending]
    errors += [f"pending name that no header declares: {name}" for name in sorted(pending - expected)]
    for dll_name in re.findall(r"DLL Name: (\S+)", dump):
        lower = dll_name.lower()
        if lower not in SYSTEM_DLLS and not lower.startswith("api-ms-win-"):
            errors.append(f"imports a DLL that is not a Windows system DLL: {dll_name}")

    print(f"{len(exported)} exports checked, {len(expected)} expected, "
          f"{len([n for n in missing if n in pending])} pending")
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
