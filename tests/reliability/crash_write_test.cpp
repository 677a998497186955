// A writer killed at any point of a write: the writer (crash_worker, a
// process of its own) ends at its n-th write, truncate, sync or rename call
// of the OS layer, for every n until the write completes, and the next
// reader must find the whole old or the whole new contents. The process
// ends without unwinding, so the kill leaves exactly what a crash leaves.
// The completed write then leaves no temporary file of the killed ones.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crash_cases.h"
#include "profiling_fixture.h"
#include "worker_processes.h"

using mvb_test::CrashCase;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

namespace fs = std::filesystem;

// The writer's exit status: 0 killed, 1 completed.
int RunUntilCall(const CrashCase& c, const std::string& path, int n) {
    return mvb_test::RunPrograms("crash_worker", {{c.name, path, std::to_string(n)}}).front();
}

// The names in the folder other than the file and the library's lock
// companion of it.
std::vector<std::string> OtherNames(const std::string& folder, const std::string& file) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != file && !(name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0))
            names.push_back(name);
    }
    return names;
}

class CrashDuringWrite : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashDuringWrite, LeavesTheWholeOldOrTheWholeNewFile) {
    const CrashCase& c = GetParam();
    TempFolder dir;
    const std::string path = dir.Path("a.ini");
    int n = 1;
    for (; n < 100; ++n) {
        WriteBytes(path, c.before);
        const int status = RunUntilCall(c, path, n);
        ASSERT_TRUE(status == 0 || status == 1) << "the writer failed at call " << n << " (status " << status << ")";
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == c.before || now == c.after)
            << "killed at call " << n << ": " << now.size() << " bytes, neither the old " << c.before.size()
            << " nor the new " << c.after.size();
        if (status == 1) {
            EXPECT_EQ(now, c.after);
            break;
        }
    }
    EXPECT_GT(n, 2) << "the write made too few calls to test";
    EXPECT_LT(n, 100) << "the write never completed";
    EXPECT_EQ(OtherNames(dir.Path(""), "a.ini"), std::vector<std::string>{})
        << "temporary files of killed writers were left";
}

INSTANTIATE_TEST_SUITE_P(Writers, CrashDuringWrite, ::testing::ValuesIn(mvb_test::CrashCases()),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace mvb_test {
void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }
}  // namespace mvb_test
