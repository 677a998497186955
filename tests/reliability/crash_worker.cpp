// The writer of the crash tests:
//   crash_worker <case> <file> <n>
// runs the write of that case on the file and ends the process at once
// (exit status 0) at its n-th changing call of the OS layer (write,
// truncate, sync or rename), as a crash would. Exit status 1: the write
// completed before the n-th call; 2: unknown case or a failed write.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "base/os/file.h"
#include "crash_cases.h"

namespace {

int callsLeft = 0;

void EndAtCall(const char*) {
    if (--callsLeft == 0) std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: crash_worker <case> <file> <n>\n";
        return 2;
    }
    const mvb_test::CrashCase* c = mvb_test::FindCrashCase(argv[1]);
    if (c == nullptr) return 2;
    callsLeft = std::atoi(argv[3]);
    mvb::os::SetFileChangeHook(EndAtCall);
    try {
        c->write(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    return 1;
}
