/*
 * Exercises the process-wide system information object along both ways it comes into being: lazily
 * on first use, or through a registered auto-initialisation entry. The tests share that state, so
 * those that count or compare objects call TearDownProcessObjects first and last. The others check
 * error numbers and the file API code page setting.
 */
#include "base/sysinfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <thread>
#include <vector>

#include "base/autoinit.h"
#include "base/os/system.h"
#include "base/singleton.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(SystemInfo, LazyCreationRacesToOneObjectWithOneHolder) {
    mvb::TearDownProcessObjects();  // no system information object exists now
    constexpr int kThreads = 8;
    // Each thread writes only its own slot, so the vector needs no lock, and the joins make the
    // slots safe to read.
    std::vector<mvb::SystemInfoImpl*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&seen, i] { seen[i] = mvb::SystemInfo().Impl(); });
    for (auto& thread : threads) thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (auto* impl : seen) EXPECT_EQ(impl, seen[0]);
    // Threads that lose the race must leave no holder of their own behind.
    EXPECT_EQ(mvb::SingletonCount(), 1u);
    EXPECT_EQ(seen[0]->Address().bytes[0], 127);
    EXPECT_EQ(seen[0]->Address().bytes[3], 1);
    mvb::TearDownProcessObjects();
}

TEST(SystemInfo, AutoInitialisedObjectIsTheOneHandedOutUntilReleased) {
    mvb::TearDownProcessObjects();
    mvb::AutoInitRegistration<mvb::SystemInfoImpl> entry;
    mvb::InitializeAutoInitList();
    EXPECT_EQ(mvb::SystemInfo().Impl(), entry.entry->Instance());
    // A count of zero shows that the object came from the registered entry and not from lazy
    // creation.
    EXPECT_EQ(mvb::SingletonCount(), 0u);

    // A second object made later exists beside it and is not handed out.
    mvb::AutoInit<mvb::SystemInfoImpl> late;
    late.Initialize();
    EXPECT_NE(late.Instance(), entry.entry->Instance());
    EXPECT_EQ(mvb::SystemInfo().Impl(), entry.entry->Instance());
    late.Release();

    entry.entry->Release();  // the object handed out is gone: the next is made lazily
    mvb::SystemInfoImpl* lazy = mvb::SystemInfo().Impl();
    EXPECT_NE(lazy, nullptr);
    EXPECT_EQ(mvb::SingletonCount(), 1u);
    mvb::TearDownProcessObjects();
}

TEST(SystemInfo, LastErrorIsTheWindowsNumberOfTheThreadsLastFailure) {
    // The open has to fail because the file is missing; a file of this name in the working
    // directory would stop the test.
    std::FILE* file = std::fopen("no-such-file-for-last-error.txt", "rb");
    ASSERT_EQ(file, nullptr);
    EXPECT_EQ(mvb::SystemInfo::LastError(), 2u);  // file not found
}

TEST(SystemInfo, FileApisAreAnsiByDefault) {
    EXPECT_TRUE(mvb::SystemInfo().FileApisAnsi());
#ifdef _WIN32
    // The setting holds for the whole process, so it is switched back below for the tests that
    // follow.
    SetFileApisToOEM();
    EXPECT_FALSE(mvb::SystemInfo().FileApisAnsi());
    SetFileApisToANSI();
    EXPECT_TRUE(mvb::SystemInfo().FileApisAnsi());
#endif
}

TEST(WindowsErrorFromErrno, MapsTheFileErrors) {
    // Different errno values may share a number, as EACCES and EPERM do with 5. The made-up -12345
    // shows that an unknown value gives 31.
    const struct {
        int errnoValue;
        unsigned windowsError;
    } cases[] = {
        {0, 0},        {ENOENT, 2},  {ENOTDIR, 3},   {EMFILE, 4},        {EACCES, 5},
        {EPERM, 5},    {ENOMEM, 8},  {EROFS, 19},    {EEXIST, 183},      {EIO, 30},
        {ENOSPC, 112}, {EINVAL, 87}, {ENOTEMPTY, 145}, {ENAMETOOLONG, 206}, {-12345, 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mvb::os::WindowsErrorFromErrno(c.errnoValue), c.windowsError) << "errno " << c.errnoValue;
}

}  // namespace
