// A writer killed at any point of a write: the process ends at its n-th
// write, truncate, sync or rename call of the OS layer, for every n until
// the write completes, and the next reader must find the whole old or the
// whole new contents. Each writer is a child process (POSIX), so the kill
// leaves exactly what a crash leaves.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/os/file.h"
#include "base/os/profile.h"
#include "profiling/profiling_ini.h"
#include "profiling_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

using mvb_test::CrLf;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

int callsLeft = 0;

void KillAtCall(const char*) {
    if (--callsLeft == 0) _exit(0);
}

// Runs write in a child that dies at its n-th changing call; true once the
// child completed the write without reaching that call.
bool RunUntilCall(int n, const std::function<void()>& write) {
    const pid_t child = fork();
    if (child == 0) {
        callsLeft = n;
        mvb::os::SetFileChangeHook(KillAtCall);
        write();
        _exit(1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

struct CrashCase {
    const char* name;
    std::function<void(const std::string& path)> write;
    std::string before, after;
};

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

class CrashDuringWrite : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashDuringWrite, LeavesTheWholeOldOrTheWholeNewFile) {
    const CrashCase& c = GetParam();
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    int n = 1;
    for (; n < 100; ++n) {
        WriteBytes(path, c.before);
        const bool completed = RunUntilCall(n, [&] { c.write(path); });
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == c.before || now == c.after) << "killed at call " << n << ":\n" << now;
        if (completed) {
            EXPECT_EQ(now, c.after);
            break;
        }
    }
    EXPECT_GT(n, 2) << "the write made too few calls to test";
    EXPECT_LT(n, 100) << "the write never completed";
}

const std::string kLong = "long=" + std::string(300, 'o');
const std::string kGrown = std::string(5000, 'n');
const std::string kGrownLine = "grown=" + kGrown;
const std::string kYLine = "y=" + kGrown;

const std::string kBefore = CrLf({"[A]", "x=1", kLong.c_str(), "[B]", "z=3"});

INSTANTIATE_TEST_SUITE_P(
    Writers, CrashDuringWrite,
    ::testing::Values(
        CrashCase{"IniFlushThatGrows",
                  [](const std::string& path) {
                      mvb::ProfilingIni ini;
                      ini.SetFileName(path);
                      ini.SetTopic("B");
                      ini.WriteString("grown", kGrown.c_str());
                      ini.Flush();
                  },
                  kBefore, CrLf({"[A]", "x=1", kLong.c_str(), "", "[B]", "z=3",
                                 kGrownLine.c_str(), ""})},
        CrashCase{"IniFlushThatShrinks",
                  [](const std::string& path) {
                      mvb::ProfilingIni ini;
                      ini.SetFileName(path);
                      ini.SetTopic("A");
                      ini.DeleteValue("long");
                      ini.Flush();
                  },
                  kBefore, CrLf({"[A]", "x=1", "", "[B]", "z=3", ""})},
        CrashCase{"ProfileWriteThatGrows",
                  [](const std::string& path) {
                      mvb::os::ProfileWriteString("A", "y", kGrown.c_str(), path.c_str());
                  },
                  kBefore, CrLf({"[A]", "x=1", kLong.c_str(), kYLine.c_str(),
                                 "[B]", "z=3"})},
        CrashCase{"ProfileWriteThatShrinks",
                  [](const std::string& path) { mvb::os::ProfileWriteString("A", "long", nullptr, path.c_str()); },
                  kBefore, CrLf({"[A]", "x=1", "[B]", "z=3"})}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

}  // namespace
