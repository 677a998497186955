// The writes of the crash tests, by name: crash_worker runs one of them in
// a process of its own, killed at its n-th changing call of the OS layer.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mvb_test {

struct CrashCase {
    const char* name;
    // The write, into the file at path.
    std::function<void(const std::string& path)> write;
    // The file before the write and after it.
    std::string before, after;
};

const std::vector<CrashCase>& CrashCases();
// The case of that name, or null.
const CrashCase* FindCrashCase(const std::string& name);

}  // namespace mvb_test
