// The private-profile calls of several threads and processes on one file:
// each write is one read-modify-write, so no key is lost, and the file
// stays well formed (no NUL bytes, every line a header or name=value).
// Both builds test the base library's engine, and the platform's calls
// (on Windows the system's) with threads. Wine's own calls lose keys when
// processes write at once, so the processes write through the engine.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/os/profile.h"
#include "base/private_profile.h"
#include "profiling_fixture.h"
#include "worker_processes.h"

using mvb_test::ReadBytes;
using mvb_test::TempFolder;

namespace {

using WriteFunction = bool (*)(const char*, const char*, const char*, const char*);

void WriteKeys(WriteFunction write, const std::string& path, int id, int keys) {
    for (int k = 0; k < keys; ++k) {
        const std::string key = "w" + std::to_string(id) + "_" + std::to_string(k);
        EXPECT_TRUE(write("S", key.c_str(), std::to_string(k).c_str(), path.c_str()));
    }
}

// Every key of every writer is there with its value, and each line of the
// file is the header or a key=value line.
void ExpectEveryKey(const std::string& path, int writers, int keys) {
    int missing = 0;
    for (int id = 0; id < writers; ++id)
        for (int k = 0; k < keys; ++k) {
            const std::string key = "w" + std::to_string(id) + "_" + std::to_string(k);
            char value[16] = {};
            mvb::os::ProfileGetString("S", key.c_str(), "", value, sizeof value, path.c_str());
            if (std::to_string(k) != value) ++missing;
        }
    EXPECT_EQ(missing, 0) << "of " << writers * keys << " keys";
    const std::string text = ReadBytes(path);
    EXPECT_EQ(text.find('\0'), std::string::npos) << "NUL bytes in the file";
    int lines = 0;
    for (std::size_t at = 0; at < text.size(); ++lines) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without its end";
        const std::string line = text.substr(at, end - at);
        EXPECT_TRUE(line == "[S]" || (line[0] == 'w' && line.find('=') != std::string::npos)) << line;
        at = end + 2;
    }
    EXPECT_EQ(lines, writers * keys + 1);
}

TEST(ProfileConcurrency, ThreadsWritingOneFileLoseNoKey) {
    for (WriteFunction write : {mvb::os::ProfileWriteString, mvb::IniWriteString}) {
        TempFolder dir;
        const std::string path = dir.Path("threads.ini");
        std::vector<std::thread> threads;
        for (int id = 0; id < 4; ++id) threads.emplace_back(WriteKeys, write, path, id, 60);
        for (std::thread& t : threads) t.join();
        ExpectEveryKey(path, 4, 60);
    }
}

TEST(ProfileConcurrency, ProcessesWritingOneFileLoseNoKey) {
    TempFolder dir;
    const std::string path = dir.Path("processes.ini");
    std::vector<std::vector<std::string>> workers;
    for (int id = 0; id < 4; ++id) workers.push_back({"profile", path, std::to_string(id), "60"});
    for (int status : mvb_test::RunWorkers(workers)) EXPECT_EQ(status, 0);
    ExpectEveryKey(path, 4, 60);
}

}  // namespace
