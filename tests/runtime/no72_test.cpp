// The runtime binding against a runtime that lacks ordinal 72 (and with no
// extended runtime at all). The steps share the process-wide state, so
// they are one test.
#include "runtime/calls.h"

#include <gtest/gtest.h>

#include "runtime/modules.h"
#include "tests/sim/sim_support.h"

namespace {

TEST(RuntimeWithoutOrdinal72, MissingEntryRecords9UntilAnUncachedEntryResolves) {
    tzsim_test::Probe main("TzWin64.dll");
    ASSERT_TRUE(main.IsOpen());
    main.Reset();
    main.SetResult(33, 0, 0x33);
    main.SetResult(35, 0, 0x35);
    main.SetResult(20, 0, 3);

    EXPECT_EQ(TzbGetVersion2(1), 0x33u);  // resolved and cached
    EXPECT_EQ(TzbGetVersion3(1), 0u);
    EXPECT_EQ(TzbGetLastError(), 9u);
    EXPECT_EQ(main.CallCount(20), 0u);  // answered without the runtime

    // Calls served from the cache leave the 9 in place.
    EXPECT_EQ(TzbGetVersion2(2), 0x33u);
    EXPECT_EQ(TzbGetLastError(), 9u);
    EXPECT_EQ(TzbGetVersion3(2), 0u);
    EXPECT_EQ(TzbGetLastError(), 9u);
    EXPECT_EQ(main.CallCount(20), 0u);
    EXPECT_EQ(main.CallCount(33), 2u);

    // The next entry resolved now clears it: the runtime is asked again.
    EXPECT_EQ(TzbClose2(1), 0x35u);
    EXPECT_EQ(TzbGetLastError(), 3u);
    EXPECT_EQ(main.CallCount(20), 1u);
    EXPECT_EQ(TzbGetVersion3(3), 0u);
    EXPECT_EQ(TzbGetLastError(), 9u);
    EXPECT_EQ(main.CallCount(72), 0u);

    tzrt::DestroyRuntimeModules();
}

TEST(RuntimeWithoutOrdinal72, NoExtendedRuntimeGives209And0) {
    EXPECT_EQ(TzxGetLastError(), 209u);
    EXPECT_EQ(TzxSetLastError(1), 0u);
    EXPECT_EQ(TzxGetLastError(), 209u);
}

}  // namespace
