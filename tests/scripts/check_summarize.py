#!/usr/bin/env python3
"""Runs scripts/summarize.py over fixtures of every report form a run
writes (GoogleTest XML, the JUnit console launcher's XML, CTest's JUnit
XML) and checks the summary line and the list of skipped tests below it.

usage: check_summarize.py <summarize.py> <work folder>
"""
import os
import shutil
import subprocess
import sys

summarize, work = sys.argv[1:3]
shutil.rmtree(work, ignore_errors=True)

GTEST = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="2" failures="0" disabled="0" errors="0" name="AllTests">
  <testsuite name="FileTest" tests="2" failures="0" disabled="0" skipped="1" errors="0">
    <testcase name="Reads" status="run" result="completed" classname="FileTest" />
    <testcase name="ReadOnlyIsDenied" status="run" result="skipped" classname="FileTest">
      <skipped message="./tests/base/file_test.cpp:417&#x0A;this account may write to read-only files"><![CDATA[./tests/base/file_test.cpp:417
this account may write to read-only files]]></skipped>
    </testcase>
  </testsuite>
</testsuites>
"""
JUNIT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="JUnit Jupiter" tests="3" skipped="2" failures="0" errors="0">
<testcase name="off()" classname="com.morvane.test.SkipTest" time="0">
<skipped><![CDATA[not on this platform]]></skipped>
</testcase>
<testcase name="assumed()" classname="com.morvane.test.SkipTest" time="0.007">
<skipped><![CDATA[org.opentest4j.TestAbortedException: Assumption failed: needs a key
	at org.junit.jupiter.api.Assumptions.throwAssumptionFailed(Assumptions.java:316)
	at SkipTest.assumed(SkipTest.java:5)
]]></skipped>
</testcase>
<testcase name="ok()" classname="com.morvane.test.SkipTest" time="0"/>
</testsuite>
"""
CTEST = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="5" failures="0" disabled="1" skipped="1">
	<testcase name="base_tests" classname="base_tests" time="1" status="run"><system-out></system-out></testcase>
	<testcase name="java_layer" classname="java_layer" time="1" status="run"><system-out></system-out></testcase>
	<testcase name="file_fault_tests" classname="file_fault_tests" time="0.1" status="notrun">
		<skipped message="SKIP_RETURN_CODE=77"/>
		<system-out>starting
no tmpfs: needs root
</system-out>
	</testcase>
	<testcase name="old_test" classname="old_test" time="0" status="disabled">
		<system-out>Disabled</system-out>
	</testcase>
	<testcase name="key_report" classname="key_report" time="2" status="run"><system-out></system-out></testcase>
</testsuite>
"""
results = os.path.join(work, "linux", "test-results")
os.makedirs(os.path.join(results, "java_layer"))
for path, text in [("base_tests.xml", GTEST), ("java_layer/TEST-junit-jupiter.xml", JUNIT), ("ctest.xml", CTEST)]:
    with open(os.path.join(results, path), "w", encoding="utf-8") as f:
        f.write(text)

result = subprocess.run([sys.executable, summarize, results], capture_output=True, text=True, timeout=60)
lines = result.stdout.splitlines()
expected = [
    "Summary: 3 passed, 0 failed, 5 skipped",
    "Skipped:",
    "  linux: base_tests FileTest.ReadOnlyIsDenied: this account may write to read-only files",
    "  linux: file_fault_tests: no tmpfs: needs root",
    "  linux: java_layer com.morvane.test.SkipTest.assumed(): needs a key",
    "  linux: java_layer com.morvane.test.SkipTest.off(): not on this platform",
    "  linux: old_test: disabled",
]
failures = []
if result.returncode != 0 or lines != expected:
    failures.append("the summary and its skipped tests:\n--- expected\n" + "\n".join(expected) +
                    f"\n--- printed (status {result.returncode})\n{result.stdout}--- stderr\n{result.stderr}")

# Nothing skipped: the summary line alone.
shutil.rmtree(os.path.join(results, "java_layer"))
os.remove(os.path.join(results, "ctest.xml"))
with open(os.path.join(results, "base_tests.xml"), "w", encoding="utf-8") as f:
    f.write(GTEST.replace(' result="skipped"', ' result="completed"').replace("<skipped", "<x").replace("</skipped>", "</x>"))
result = subprocess.run([sys.executable, summarize, results], capture_output=True, text=True, timeout=60)
if result.returncode != 0 or result.stdout != "Summary: 2 passed, 0 failed\n":
    failures.append(f"nothing skipped:\n{result.stdout}{result.stderr}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
