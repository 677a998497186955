#!/bin/sh
# Runs the Linux comparison program of the private-profile calls from the
# Windows build's tests: $1 the program, $2 its XML report. Without a Linux
# build the test is reported as skipped.
if [ ! -x "$1" ]; then
  echo "no Linux build of profile_diff_tests at $1: build the linux preset first"
  exit 77
fi
exec "$1" "--gtest_output=xml:$2"
