// Many threads making their first call at the same moment: one instance
// per module object, one reference on the runtime, every result right.
#include "runtime/calls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "base/os/dynlib.h"
#include "runtime/modules.h"
#include "tests/sim/sim_support.h"

namespace {

constexpr int kThreads = 32;

// Releases every waiting thread at once when the last one arrives.
class StartLine {
public:
    explicit StartLine(int count) : waiting(count) {}
    void ArriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex);
        if (--waiting == 0) {
            released.notify_all();
            return;
        }
        released.wait(lock, [this] { return waiting == 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    int waiting;
};

struct Seen {
    CCallTzModule* module = nullptr;
    CCallTzSvrMgr* serverManager = nullptr;
    tzrt::u32 version = 0;
    tzrt::u32 server = 0;
    tzrt::u32 extError = 0;
};

TEST(FirstUseRace, ThreadsShareOneInstanceAndOneLoadedRuntime) {
    tzsim_test::Probe main("TzWin64.dll");
    tzsim_test::Probe ext("TzExt64.dll");
    ASSERT_TRUE(main.IsOpen());
    ASSERT_TRUE(ext.IsOpen());
    main.Reset();
    ext.Reset();
    main.SetResult(33, 0, 0x33);
    main.SetResult(304, 0, 0x304);
    ext.SetResult(1, 0, 0x1);

    StartLine start(kThreads);
    std::vector<Seen> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&start, &seen, i] {
            start.ArriveAndWait();
            Seen& mine = seen[i];
            mine.version = TzbGetVersion2(static_cast<tzrt::u32>(i));
            mine.server = TzmQueryNetServer(static_cast<tzrt::u32>(i), 0, nullptr, 0);
            mine.extError = TzxGetLastError();
            mine.module = TheRuntimeModule();
            mine.serverManager = TheServerManager();
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].version, 0x33u);
        EXPECT_EQ(seen[i].server, 0x304u);
        EXPECT_EQ(seen[i].extError, 0x1u);
        EXPECT_EQ(seen[i].module, seen[0].module);
        EXPECT_EQ(seen[i].serverManager, seen[0].serverManager);
    }
    EXPECT_EQ(main.CallCount(33), static_cast<tzrt::u32>(kThreads));
    EXPECT_EQ(main.CallCount(304), static_cast<tzrt::u32>(kThreads));
    EXPECT_EQ(ext.CallCount(1), static_cast<tzrt::u32>(kThreads));
    EXPECT_EQ(TzbGetLastError(), 0u);

    // Each module object took exactly one reference: once they are freed
    // and the test's own references are given back, nothing is loaded.
    tzrt::DestroyRuntimeModules();
    EXPECT_TRUE(mvb::os::LibraryIsLoaded("TzWin64.dll"));
    main.Close();
    ext.Close();
    EXPECT_FALSE(mvb::os::LibraryIsLoaded("TzWin64.dll"));
    EXPECT_FALSE(mvb::os::LibraryIsLoaded("TzExt64.dll"));
}

}  // namespace
