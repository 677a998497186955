#!/usr/bin/env python3
"""Sums the test results of a run into one line.

Reads the GoogleTest and JUnit XML reports in the given folders, counts
test cases, and adds a failure for every CTest entry that failed without a
report saying why (a crash, a timeout, a program that never started).
Reports are named after their CTest entry: test-results/<name>.xml, or
any XML files in test-results/<name>/. Prints 'Summary: N passed, M failed' and exits non-zero on any failure.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def count_report(path):
    """(passed, failed, skipped) of one GoogleTest or JUnit report."""
    root = ET.parse(path).getroot()
    suites = [root] if root.tag == "testsuite" else root.findall("testsuite")
    passed = failed = skipped = 0
    for suite in suites:
        for case in suite.iter("testcase"):
            if case.find("failure") is not None or case.find("error") is not None:
                failed += 1
            elif case.find("skipped") is not None or case.get("status") == "notrun" \
                    or case.get("result") == "skipped":
                skipped += 1
            else:
                passed += 1
    return passed, failed, skipped


def main(folders):
    passed = failed = skipped = 0
    for folder in map(Path, folders):
        if not folder.is_dir():
            continue
        reported_failures = {}
        for report in sorted(folder.rglob("*.xml")):
            if report == folder / "ctest.xml":
                continue
            entry = report.relative_to(folder).parts[0]
            entry = entry[:-4] if entry.endswith(".xml") else entry
            try:
                p, f, s = count_report(report)
            except ET.ParseError:
                print(f"unreadable report: {report}")
                p, f, s = 0, 1, 0
            passed, failed, skipped = passed + p, failed + f, skipped + s
            reported_failures[entry] = reported_failures.get(entry, 0) + f
        ctest = folder / "ctest.xml"
        if ctest.exists():
            for case in ET.parse(ctest).getroot().iter("testcase"):
                name = case.get("name")
                bad = case.get("status") == "fail" or case.find("failure") is not None
                if bad and not reported_failures.get(name):
                    print(f"{folder.parent.name}: {name} failed without a report of its cases")
                    failed += 1
                elif not bad and name not in reported_failures:
                    passed += 1
    line = f"Summary: {passed} passed, {failed} failed"
    if skipped:
        line += f", {skipped} skipped"
    print(line)
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
