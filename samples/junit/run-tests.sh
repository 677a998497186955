#!/bin/sh
# Compiles the licence check and its tests and runs them against the
# simulated key runtime: two test classes once per key file (named in
# TZSIM_KEYS), and the error-path tests, which load their key files
# themselves through the test-support jar (com.morvane.sim).
#   run-tests.sh <install prefix> [junit-platform-console-standalone.jar]
# The prefix holds the library (lib/), the Java API (share/java/) and the
# simulated runtime with the test-support jar
# (lib/tezraljni64-simulated-runtime/). Exit status: 0 all tests passed, 1 a
# test failed, 2 the command line or the prefix is not what it should be,
# or the JUnit jar is missing.
set -eu
usage="usage: run-tests.sh <install prefix> [junit-platform-console-standalone.jar]"
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "$usage" >&2
  exit 2
fi
case $1 in
  -h|--help) echo "$usage"; exit 0 ;;
esac
prefix=$1
junit=${2:-/usr/share/java/junit-platform-console-standalone.jar}
api=$prefix/share/java/tzjavaapi.jar
if [ ! -f "$api" ]; then
  echo "run-tests.sh: $api not found: $prefix is not an install prefix ($usage)" >&2
  exit 2
fi
if [ ! -f "$junit" ]; then
  echo "run-tests.sh: the JUnit 5 console launcher $junit is not there (Debian package junit5: apt-get install junit5)" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
simulator=$prefix/lib/tezraljni64-simulated-runtime
sim=$simulator/tzsimtest.jar
# find hands the file names to javac as they are (a folder name may hold a space).
find "$here/src" "$here/test" -name '*.java' -exec javac -d "$out" -cp "$api:$sim:$junit" {} +
run() {
  keys=$1
  shift
  TZSIM_KEYS=$keys LD_LIBRARY_PATH=$simulator \
    java -Djava.library.path="$prefix/lib" -Dcom.morvane.sim.keys="$here/keys" -jar "$junit" \
    --disable-banner --disable-ansi-colors --fail-if-no-tests -cp "$out:$api:$sim" "$@"
}
run "$here/keys/present.ini" --select-class com.example.licence.LicensedTest
run "$here/keys/none.ini" --select-class com.example.licence.UnlicensedTest
run "$here/keys/none.ini" --select-class com.example.licence.LicenceErrorsTest
