// The command lines of the benchmarks: every program names its usage once,
// refuses an option it does not know or a value that does not fit (its
// name, what is wrong and the usage on standard error, status 2) and
// prints the usage on standard output for --help, before it measures
// anything.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// Refuses the command line: "<program>: <why>", then the usage.
[[noreturn]] inline void Refuse(const char* program, const char* usage, const char* why, const char* what = "") {
    std::fprintf(stderr, "%s: %s%s\n%s", program, why, what, usage);
    std::exit(2);
}

// --help: the usage on standard output, status 0.
[[noreturn]] inline void Help(const char* usage) {
    std::fputs(usage, stdout);
    std::exit(0);
}

// A count from 1 to max in decimal digits only, or the command line is refused.
inline long Count(const char* program, const char* usage, const char* option, const char* text, long max) {
    long value = 0;
    bool digits = *text != '\0';
    for (const char* c = text; *c != '\0' && digits; ++c) {
        digits = *c >= '0' && *c <= '9' && value <= max;
        value = value * 10 + (*c - '0');
    }
    if (!digits || value < 1 || value > max) {
        std::fprintf(stderr, "%s: %s %s: expected a number from 1 to %ld\n%s", program, option, text, max, usage);
        std::exit(2);
    }
    return value;
}

}  // namespace bench
