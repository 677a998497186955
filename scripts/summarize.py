#!/usr/bin/env python3
"""Sums the test results of a run into one line.

Reads the GoogleTest and JUnit XML reports in the given folders, counts
test cases, and adds a failure for every CTest entry that failed without a
report saying why (a crash, a timeout, a program that never started).
Reports are named after their CTest entry: test-results/<name>.xml, or
any XML files in test-results/<name>/. Prints 'Summary: N passed, M failed'
(and ', K skipped'), then, under 'Skipped:', each skipped test with its
reason, and exits non-zero on any failure. A CTest entry that did not run
(a skip return code or output, or disabled) counts as skipped.
"""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def first_line(text):
    return next((line.strip() for line in text.splitlines() if line.strip()), "")


def skip_reason(case):
    """Why a test case of a GoogleTest or JUnit report was skipped."""
    element = case.find("skipped")
    text = "" if element is None else (element.get("message") or element.text or "")
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    # GoogleTest: "<file>:<line>" and then the message of GTEST_SKIP.
    if len(lines) > 1 and re.fullmatch(r".+:\d+", lines[0]):
        return " ".join(lines[1:])
    # JUnit: the exception's first line (an assumption), else the reason given.
    reason = lines[0] if lines else ""
    reason = re.sub(r"^org\.opentest4j\.TestAbortedException: (Assumption failed: )?", "", reason)
    return reason or "no reason given"


def ctest_skip_reason(case):
    """Why CTest did not run an entry: the last line of its output, or what CTest says."""
    if case.get("status") == "disabled":
        return "disabled"
    out = case.find("system-out")
    lines = [line.strip() for line in (out.text or "").splitlines() if line.strip()] if out is not None else []
    if lines:
        return lines[-1]
    element = case.find("skipped")
    return element.get("message", "skipped") if element is not None else "skipped"


def count_report(path):
    """(passed, failed, [(test, reason) of each skipped]) of one GoogleTest or JUnit report."""
    root = ET.parse(path).getroot()
    suites = [root] if root.tag == "testsuite" else root.findall("testsuite")
    passed = failed = 0
    skipped = []
    for suite in suites:
        for case in suite.iter("testcase"):
            if case.find("failure") is not None or case.find("error") is not None:
                failed += 1
            elif case.find("skipped") is not None or case.get("status") == "notrun" \
                    or case.get("result") == "skipped":
                skipped.append((f"{case.get('classname')}.{case.get('name')}", skip_reason(case)))
            else:
                passed += 1
    return passed, failed, skipped


def main(folders):
    passed = failed = 0
    skipped = []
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
                p, f, s = 0, 1, []
            passed, failed = passed + p, failed + f
            skipped += [(f"{folder.parent.name}: {entry} {test}", reason) for test, reason in s]
            reported_failures[entry] = reported_failures.get(entry, 0) + f
        ctest = folder / "ctest.xml"
        if ctest.exists():
            for case in ET.parse(ctest).getroot().iter("testcase"):
                name = case.get("name")
                bad = case.get("status") == "fail" or case.find("failure") is not None
                if bad and not reported_failures.get(name):
                    print(f"{folder.parent.name}: {name} failed without a report of its cases")
                    failed += 1
                elif case.get("status") in ("notrun", "disabled"):
                    skipped.append((f"{folder.parent.name}: {name}", ctest_skip_reason(case)))
                elif not bad and name not in reported_failures:
                    passed += 1
    line = f"Summary: {passed} passed, {failed} failed"
    if skipped:
        line += f", {len(skipped)} skipped"
    print(line)
    if skipped:
        print("Skipped:")
        for test, reason in sorted(skipped):
            print(f"  {test}: {reason}")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
