// Comparison of a run's text of the call table with the expected text (the
// real JVM's), line by line within each row, with the allowed differences
// of the build.
#pragma once

#include <string>
#include <vector>

namespace calltable {

// One difference the runs may show, and why. `line` is the part of a line
// before its first '=' ("lastError", "arg3.pszPort"); `expected` and
// `actual` are the whole lines' values after it.
struct AllowedDifference {
    const char* build;  // "linux" or "windows"
    const char* row;
    const char* line;
    const char* expected;
    const char* actual;
    const char* reason;
};

// The allowed differences of every build, in one place.
const std::vector<AllowedDifference>& AllowedDifferences();

// The differences of `actual` from `expected` that the build's list does
// not allow, one text each, and the build's allowed differences that did
// not occur (a stale entry is a failure too). Empty when the runs agree.
std::vector<std::string> Compare(const std::string& expected, const std::string& actual, const std::string& build);

}  // namespace calltable
