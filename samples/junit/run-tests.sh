#!/bin/sh
# Compiles the licence check and its tests and runs them against the
# simulated key runtime, once per key file.
#   run-tests.sh <install prefix> [junit-platform-console-standalone.jar]
# The prefix holds the library (lib/), the Java API (share/java/) and the
# simulated runtime (lib/tezraljni64-simulated-runtime/).
set -eu
prefix=$1
junit=${2:-/usr/share/java/junit-platform-console-standalone.jar}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
api=$prefix/share/java/tzjavaapi.jar
# find hands the file names to javac as they are (a folder name may hold a space).
find "$here/src" "$here/test" -name '*.java' -exec javac -d "$out" -cp "$api:$junit" {} +
run() {
  TZSIM_KEYS=$here/keys/$1 LD_LIBRARY_PATH=$prefix/lib/tezraljni64-simulated-runtime \
    java -Djava.library.path="$prefix/lib" -jar "$junit" --disable-banner --disable-ansi-colors \
    --fail-if-no-tests -cp "$out:$api" --select-class "$2"
}
run present.ini com.example.licence.LicensedTest
run none.ini com.example.licence.UnlicensedTest
