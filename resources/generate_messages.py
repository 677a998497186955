#!/usr/bin/env python3
"""Turns the message table source (messages.txt) into the form a build uses:
a STRINGTABLE resource script (--rc) or a compiled-in C++ table (--cpp)."""
import sys


def read_table(path):
    entries = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            ident, sep, text = line.partition(" ")
            if not sep or not ident.isdigit() or not 0 <= int(ident) <= 0xFFFF:
                sys.exit(f"{path}:{number}: expected '<id> <text>'")
            entries.append((int(ident), text))
    ids = [ident for ident, _ in entries]
    if len(set(ids)) != len(ids):
        sys.exit(f"{path}: an id occurs twice")
    return sorted(entries)


def ansi(text):
    # The texts are ASCII; anything else would depend on the code page.
    if any(ord(c) > 0x7E or ord(c) < 0x20 for c in text):
        sys.exit(f"non-ASCII or control character in message text: {text!r}")
    return text


def write_rc(entries, out):
    out.write("// Generated from messages.txt; do not edit.\n")
    out.write("LANGUAGE 9, 1\n")  # English (United States), 1033
    out.write("STRINGTABLE\nBEGIN\n")
    for ident, text in entries:
        escaped = ansi(text).replace("\\", "\\\\").replace('"', '""')
        out.write(f'  {ident}, "{escaped}"\n')
    out.write("END\n")


def write_cpp(entries, out):
    out.write("// Generated from messages.txt; do not edit.\n")
    out.write('#include "base/os/messages.h"\n\n')
    out.write("namespace {\n\n")
    out.write("constexpr mvb::os::MessageEntry kMessages[] = {\n")
    for ident, text in entries:
        escaped = ansi(text).replace("\\", "\\\\").replace('"', '\\"').replace("?", "\\?")
        out.write(f'    {{{ident}, "{escaped}"}},\n')
    out.write("};\n\n")
    out.write("// Makes this table the process's message table when the program starts.\n")
    out.write("const bool registered = (mvb::os::RegisterMessageTable(kMessages, sizeof kMessages / sizeof kMessages[0]), true);\n\n")
    out.write("}  // namespace\n")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("--rc", "--cpp"):
        sys.exit("usage: generate_messages.py --rc|--cpp <messages.txt> <output>")
    entries = read_table(sys.argv[2])
    with open(sys.argv[3], "w", encoding="ascii", newline="\n") as out:
        (write_rc if sys.argv[1] == "--rc" else write_cpp)(entries, out)


main()
