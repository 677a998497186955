// The runtime binding in a process that starts without the runtime on its
// search path and gets it later. The steps share the process-wide state,
// so they are one test.
#include "runtime/calls.h"

#include <gtest/gtest.h>

#include "base/os/dynlib.h"
#include "runtime/modules.h"
#include "tests/sim/sim_support.h"

namespace {

TEST(RuntimeMissing, CallsFailWith128UntilTheRuntimeIsReachable) {
    ASSERT_TRUE(tzsim_test::ClearReachable());

    // The very first call of the process.
    EXPECT_EQ(TzbGetLastError(), 128u);
    EXPECT_EQ(TzbClose2(1), 0u);
    EXPECT_EQ(TzbGetLastError(), 128u);
    EXPECT_EQ(TzbGetVersion3(1), 0u);
    EXPECT_EQ(TzbGetLastError(), 128u);

    // The server manager and the extended runtime record nothing readable.
    EXPECT_EQ(TzmQueryNetServer(1, 2, nullptr, 0), 0u);
    EXPECT_EQ(TheServerManager()->LastError(), 0u);
    EXPECT_EQ(TzxGetLastError(), 209u);
    EXPECT_EQ(TzxSetLastError(5), 0u);
    EXPECT_EQ(TzbGetLastError(), 128u);
    EXPECT_FALSE(mvb::os::LibraryIsLoaded("TzWin64.dll"));

    ASSERT_TRUE(tzsim_test::MakeReachable(tzsim_test::SimFolder(), "TzWin64.dll"));
    tzsim_test::Probe main("TzWin64.dll");
    ASSERT_TRUE(main.IsOpen());
    main.Reset();
    main.SetResult(35, 0, 0x51);
    main.SetResult(20, 0, 0x77);

    // The next call loads the runtime and calls the entry; TzbGetLastError
    // then asks the runtime.
    EXPECT_EQ(TzbClose2(0x80000001u), 0x51u);
    EXPECT_EQ(main.Arguments(35, 1), (std::vector<std::uint64_t>{0x80000001u}));
    EXPECT_EQ(TzbGetLastError(), 0x77u);
    EXPECT_EQ(main.CallCount(20), 1u);

    main.SetResult(304, 0, 4);
    EXPECT_EQ(TzmQueryNetServer(1, 2, nullptr, 0), 4u);

    // The extended runtime, made reachable in turn.
    EXPECT_EQ(TzxGetLastError(), 209u);
    ASSERT_TRUE(tzsim_test::MakeReachable(tzsim_test::SimFolder(), "TzExt64.dll"));
    EXPECT_EQ(TzxSetLastError(0x80000006u), 1u);
    EXPECT_EQ(TzxGetLastError(), 0x80000006u);

    tzrt::DestroyRuntimeModules();
}

}  // namespace
