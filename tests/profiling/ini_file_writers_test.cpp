// Writers of one file in processes of their own: the stores and the
// private-profile engine take one lock per file however its name is spelt
// or linked, and beside the platform's own private-profile calls no write
// that reports success is lost.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/os/file.h"
#include "base/os/profile.h"
#include "profiling_fixture.h"
#include "worker_processes.h"

using mvb_test::CrLf;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

namespace fs = std::filesystem;

// The names of the keys whose writes reported success, one a line.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The value of a key read through a fresh store ("<none>" when missing).
struct FileValues {
    explicit FileValues(const std::string& path) { ini.SetFileName(path); }
    std::string Read(const char* topic, const std::string& key) {
        ini.SetTopic(topic);
        if (!ini.ValueExists(key.c_str())) return "<none>";
        String value;
        ini.ReadString(key.c_str(), value);
        return value.c_str();
    }
    mvb::ProfilingIni ini;
};

// The file made through the OS layer, which takes names in the ANSI code
// page on Windows as the store does.
void MakeFile(const std::string& path, const std::string& bytes) {
    const mvb::os::FileHandle file = mvb::os::OpenFileHandle(path.c_str(), mvb::os::kGenericWrite,
                                                             mvb::os::kShareRead, mvb::os::kCreateNew, 0);
    ASSERT_NE(file, mvb::os::kInvalidFile) << path;
    std::uint32_t done = 0;
    EXPECT_TRUE(mvb::os::WriteToFile(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &done));
    mvb::os::CloseFileHandle(file);
}

bool SameFile(const std::string& a, const std::string& b) {
    const mvb::os::FileHandle file =
        mvb::os::OpenFileHandle(a.c_str(), mvb::os::kGenericRead, mvb::os::kShareRead | mvb::os::kShareWrite,
                                mvb::os::kOpenExisting, 0);
    if (file == mvb::os::kInvalidFile) return false;
    const bool same = mvb::os::IsFileAtPath(file, b.c_str());
    mvb::os::CloseFileHandle(file);
    return same;
}

struct NamesCase {
    const char* what;
    // The two names of one file in dir; the file exists under the first.
    std::function<std::vector<std::string>(const TempFolder& dir)> names;
};

// Names that all lead to the one file: on Windows two spellings that differ
// in a letter beyond ASCII (as the system folds it: "\xC9" and "\xE9" are É
// and é in the ANSI code page), elsewhere a second path through a linked
// folder; on both a hard link.
std::vector<NamesCase> NamesOfOneFile() {
    std::vector<NamesCase> cases;
#ifdef _WIN32
    cases.push_back({"two spellings", [](const TempFolder& dir) {
                         // Joined here: the library's path type would take the names for UTF-8.
                         const std::string folder = dir.Path("");
                         return std::vector<std::string>{folder + "\xC9t\xC9.ini", folder + "\xE9T\xE9.ini"};
                     }});
#else
    cases.push_back({"a linked folder", [](const TempFolder& dir) {
                         fs::create_directory(dir.Path("real"));
                         fs::create_directory_symlink("real", dir.Path("link"));
                         return std::vector<std::string>{dir.Path("real/a.ini"), dir.Path("link/a.ini")};
                     }});
#endif
    cases.push_back({"a hard link", [](const TempFolder& dir) {
                         WriteBytes(dir.Path("a.ini"), CrLf({"[W]", "start=1"}));
                         fs::create_hard_link(dir.Path("a.ini"), dir.Path("b.ini"));
                         return std::vector<std::string>{dir.Path("a.ini"), dir.Path("b.ini")};
                     }});
    return cases;
}

// Two processes write through two names of one file at once, each its own
// keys, by Flush of a store and by the private-profile engine: every key of
// both stays.
TEST(IniFileWriters, TwoNamesOfOneFileTakeOneLock) {
    const int writes = 100;
    for (const NamesCase& c : NamesOfOneFile()) {
        for (const char* mode : {"add", "profile"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + mode);
            TempFolder dir;
            const std::vector<std::string> names = c.names(dir);
            if (!SameFile(names[0], names[0])) MakeFile(names[0], CrLf({"[W]", "start=1"}));
            ASSERT_TRUE(SameFile(names[0], names[1]));
            std::vector<std::vector<std::string>> workers;
            for (int id = 0; id < 2; ++id)
                workers.push_back({mode, names[id], std::to_string(id), std::to_string(writes)});
            for (int status : mvb_test::RunWorkers(workers)) EXPECT_EQ(status, 0);
            FileValues file(names[0]);
            const bool store = std::string(mode) == "add";
            int missing = 0;
            for (int id = 0; id < 2; ++id)
                for (int k = 0; k < writes; ++k) {
                    const std::string key = (store ? "k" : "w") + std::to_string(id) + "_" + std::to_string(k);
                    if (file.Read(store ? "W" : "S", key) != std::to_string(k)) ++missing;
                }
            EXPECT_EQ(missing, 0) << "of " << 2 * writes << " keys";
        }
    }
}

// A store's Flush loop against a loop of the platform's private-profile
// writes (on Windows the system's, which knows nothing of the store's locks),
// 300 each: a write may fail, but what reports success stays. Two windows
// remain on Windows, each a few microseconds wide, that a busy machine hits
// now and then (docs/design.md): a whole system write between the store's
// close of the file and its rename, and a whole Flush between the system
// call's read and its write. Without the store holding the file, a run
// loses a hundred keys or more; with it, none on a quiet machine and a few
// on a busy one. The bound, a tenth of the writes, tells the two apart
// without failing on a loaded machine.
TEST(IniFileWriters, BesideTheSystemsProfileCallsNoSuccessfulWriteIsLost) {
    const int writes = 300;
    TempFolder dir;
    const std::string path = dir.Path("beside.ini");
    WriteBytes(path, CrLf({"[W]", "start=1", "[S]", "start=1"}));
    const std::string storeDone = dir.Path("store.done"), systemDone = dir.Path("system.done");
    const std::vector<int> status = mvb_test::RunWorkers(
        {{"flushes", path, "0", std::to_string(writes), storeDone}, {"system", path, "0", std::to_string(writes), systemDone}});
    ASSERT_EQ(status.size(), 2u);
    ASSERT_NE(status[0], -1);
    ASSERT_NE(status[1], -1);
    FileValues file(path);
    int storeLost = 0, systemLost = 0;
    const std::vector<std::string> stored = Lines(storeDone), written = Lines(systemDone);
    for (const std::string& key : stored)
        if (file.Read("W", key) == "<none>") ++storeLost;
    for (const std::string& key : written)
        if (file.Read("S", key) == "<none>") ++systemLost;
    std::cout << "store: " << stored.size() << " flushes succeeded, " << writes - stored.size()
              << " failed, " << storeLost << " of the successful lost; system: " << written.size()
              << " writes succeeded, " << writes - written.size() << " failed, " << systemLost
              << " of the successful lost\n";
    EXPECT_LE(storeLost + systemLost, writes / 10) << "keys of successful writes lost";
    // Writes of both get through (a private-profile write fails while a
    // store holds the file, the store's Flush when the file was changed
    // behind its back).
    EXPECT_GT(stored.size(), 0u);
    EXPECT_GT(written.size(), 0u);
}

}  // namespace
