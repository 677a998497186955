// The simulated runtime's probe face and virtual key, called directly
// through the OS layer (the runtime binding has tests of its own).
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/os/dynlib.h"
#include "tests/sim/sim_support.h"

namespace {

using tzsim_test::Bytes;
using tzsim_test::BytesOf;
using u32 = std::uint32_t;

template <typename Fn>
Fn* Ordinal(const tzsim_test::Probe& probe, std::uint16_t ordinal) {
    return reinterpret_cast<Fn*>(mvb::os::LibraryEntryByOrdinal(probe.Library(), ordinal));
}

template <typename Fn>
Fn* Named(const tzsim_test::Probe& probe, const char* name) {
    return reinterpret_cast<Fn*>(mvb::os::LibraryEntry(probe.Library(), name));
}

class SimRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(main.IsOpen());
        ASSERT_TRUE(ext.IsOpen());
        main.Reset();
        ext.Reset();
    }

    tzsim_test::Probe main{"TzWin64.dll"};
    tzsim_test::Probe ext{"TzExt64.dll"};
};

TEST_F(SimRuntime, LastErrorStoresWorkWithoutProgrammingAndApartPerLibrary) {
    auto getError = Ordinal<u32()>(main, 20);
    auto setError = Ordinal<u32(u32)>(main, 56);
    auto getExtError = Named<u32()>(ext, "TzxGetLastError");
    auto setExtError = Named<u32(u32)>(ext, "TzxSetLastError");
    ASSERT_TRUE(getError && setError && getExtError && setExtError);

    EXPECT_EQ(getError(), 0u);
    EXPECT_EQ(setError(0x80000004u), 1u);
    EXPECT_EQ(getError(), 0x80000004u);
    EXPECT_EQ(getExtError(), 0u);
    EXPECT_EQ(setExtError(12), 1u);
    EXPECT_EQ(getExtError(), 12u);
    EXPECT_EQ(getError(), 0x80000004u);

    main.SetResult(20, 0, 5);  // a programmed result wins over the store
    EXPECT_EQ(getError(), 5u);

    main.Reset();
    ext.Reset();
    EXPECT_EQ(getError(), 0u);
    EXPECT_EQ(getExtError(), 0u);
    EXPECT_EQ(main.CallCount(20), 1u);
}

// Each thread keeps its own last error in each library, as Windows keeps a
// thread's; a reset sets every thread's back to 0.
TEST_F(SimRuntime, LastErrorIsKeptPerThread) {
    auto getError = Ordinal<u32()>(main, 20);
    auto setError = Ordinal<u32(u32)>(main, 56);
    auto getExtError = Named<u32()>(ext, "TzxGetLastError");
    auto setExtError = Named<u32(u32)>(ext, "TzxSetLastError");
    ASSERT_TRUE(getError && setError && getExtError && setExtError);

    constexpr int kThreads = 6;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (u32 i = 0; i < 2000; ++i) {
                const u32 own = 1000u * (t + 1) + i % 100;
                setError(own);
                setExtError(own + 1);
                wrong[t] += (getError() != own) + (getExtError() != own + 1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;

    // The threads' errors left this thread's alone; a new thread starts at
    // 0, and a reset forgets a thread's error that is still running.
    EXPECT_EQ(getError(), 0u);
    setError(7);
    u32 fresh = 1;
    std::thread([&] { fresh = getError(); }).join();
    EXPECT_EQ(fresh, 0u);
    u32 beforeReset = 0;
    u32 afterReset = 1;
    bool set = false;
    bool reset = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread other([&] {
        setError(9);
        beforeReset = getError();
        std::unique_lock<std::mutex> lock(mutex);
        set = true;
        changed.notify_all();
        changed.wait(lock, [&] { return reset; });
        afterReset = getError();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return set; });
        main.Reset();
        reset = true;
        changed.notify_all();
    }
    other.join();
    EXPECT_EQ(beforeReset, 9u);
    EXPECT_EQ(afterReset, 0u);
    EXPECT_EQ(getError(), 0u);
}

TEST_F(SimRuntime, ResultsPerCallFallBackToTheResultForEveryCall) {
    auto close = Ordinal<u32(u32)>(main, 35);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close(1), 0u);  // unprogrammed entries fail
    main.SetResult(35, 0, 7);
    main.SetResult(35, 3, 9);
    EXPECT_EQ(close(2), 7u);
    EXPECT_EQ(close(3), 9u);
    EXPECT_EQ(close(4), 7u);
    EXPECT_EQ(main.CallCount(35), 4u);
    EXPECT_EQ(main.Arguments(35, 3), (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(main.Argument(35, 5, 0), std::nullopt);
    EXPECT_EQ(main.Argument(35, 1, 1), std::nullopt);

    main.Reset();
    EXPECT_EQ(main.CallCount(35), 0u);
    EXPECT_EQ(close(5), 0u);
}

TEST_F(SimRuntime, OutputIsCutToTheSizeTheCallPassed) {
    auto readMem = Ordinal<u32(u32, void*, u32)>(main, 60);
    ASSERT_NE(readMem, nullptr);
    main.SetOutput(60, 0, 1, Bytes(16, 0xAB));
    main.SetOutput(60, 2, 1, BytesOf("xy"));

    Bytes buffer(8, 0x11);
    readMem(1, buffer.data(), 4);
    EXPECT_EQ(buffer, (Bytes{0xAB, 0xAB, 0xAB, 0xAB, 0x11, 0x11, 0x11, 0x11}));

    buffer.assign(8, 0x11);
    readMem(1, buffer.data(), 8);  // call 2 has bytes of its own
    EXPECT_EQ(buffer, (Bytes{'x', 'y', 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}));

    EXPECT_EQ(readMem(1, nullptr, 8), 0u);  // a null buffer is not written
    EXPECT_EQ(main.Input(60, 3, 1), std::nullopt);
}

TEST_F(SimRuntime, FixedSizeBuffersAreWrittenAtMostTheirSize) {
    // TzbControlSystem2 gets an 8-byte value whatever its last argument says.
    auto control = Ordinal<u32(u32, u32, void*, u32)>(main, 54);
    auto isComplete = Ordinal<u32(u32, void*)>(main, 31);
    ASSERT_TRUE(control && isComplete);
    main.SetOutput(54, 0, 2, Bytes(32, 0xCD));
    main.SetOutput(31, 0, 1, Bytes(32, 0xCD));

    Bytes value(16, 0);
    control(1, 2, value.data(), 32);
    EXPECT_EQ(value, (Bytes{0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0}));
    Bytes done(8, 0);
    isComplete(1, done.data());
    EXPECT_EQ(done, (Bytes{0xCD, 0xCD, 0xCD, 0xCD, 0, 0, 0, 0}));
}

TEST_F(SimRuntime, OutputTextPointsToACopyKeptUntilReset) {
    auto queryPort = Ordinal<u32(u32, u32, const char*, void*, u32)>(main, 42);
    ASSERT_NE(queryPort, nullptr);
    main.SetOutput(42, 0, 3, Bytes{1, 0, 0, 0});
    main.SetOutputText(42, 0, 3, 8, "COM7");
    main.SetOutputText(42, 0, 3, 44, "beyond");  // the pointer would not fit in 48 bytes

    alignas(8) std::uint8_t record[56] = {};
    queryPort(1, 0x10, "USB", record, 48);
    EXPECT_EQ(record[0], 1);
    const char* text = nullptr;
    std::memcpy(&text, record + 8, sizeof text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "COM7");
    for (int i = 44; i < 56; ++i) EXPECT_EQ(record[i], 0) << i;
}

TEST_F(SimRuntime, InputsAreCopiedBeforeTheEntryWrites) {
    auto listBox = Ordinal<u32(u32, u32, const void*, const void*, void*, u32)>(main, 39);
    auto setPort = Ordinal<u32(u32, u32, const char*, const void*, u32)>(main, 49);
    ASSERT_TRUE(listBox && setPort);
    main.SetOutput(39, 0, 4, Bytes(20, 0xEE));

    const std::uint8_t serial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes config(20, 0x5A);
    listBox(1, 0x10, "LPT1", serial, config.data(), 20);
    EXPECT_EQ(main.Input(39, 1, 2), BytesOf("LPT1"));
    EXPECT_EQ(main.Input(39, 1, 3), Bytes(serial, serial + 8));
    EXPECT_EQ(main.Input(39, 1, 4), Bytes(20, 0x5A));  // as handed in
    EXPECT_EQ(config, Bytes(20, 0xEE));
    EXPECT_EQ(main.Input(39, 1, 0), std::nullopt);  // a value, not a buffer

    // With bit 0x8 the port argument is a number and is never read.
    listBox(1, 0x18, reinterpret_cast<const void*>(std::uintptr_t{5}), nullptr, config.data(), 20);
    EXPECT_EQ(main.Argument(39, 2, 2), 5u);
    EXPECT_EQ(main.Input(39, 2, 2), std::nullopt);
    EXPECT_EQ(main.Input(39, 2, 3), std::nullopt);  // null serial

    const std::uint8_t data[5] = {9, 8, 7, 6, 5};
    setPort(1, 0, nullptr, data, 3);
    EXPECT_EQ(main.Input(49, 1, 2), std::nullopt);
    EXPECT_EQ(main.Input(49, 1, 3), (Bytes{9, 8, 7}));
    EXPECT_EQ(main.Argument(49, 1, 4), 3u);
}

TEST_F(SimRuntime, EveryRuntimeEntryIsExportedTheWayTheBindingLooksItUp) {
    for (std::uint16_t ordinal : {20, 31, 33, 34, 35, 38, 39, 42, 43, 47, 48, 49, 50, 52, 54, 56, 57, 58, 59, 60, 61,
                                  72})
        EXPECT_NE(mvb::os::LibraryEntryByOrdinal(main.Library(), ordinal), nullptr) << ordinal;
    for (const char* name : {"TzmQueryNetServer", "TzmQueryNetCluster", "TzmQueryNetUser"})
        EXPECT_NE(mvb::os::LibraryEntry(main.Library(), name), nullptr) << name;
    for (const char* name : {"TzxGetLastError", "TzxSetLastError"})
        EXPECT_NE(mvb::os::LibraryEntry(ext.Library(), name), nullptr) << name;
    EXPECT_EQ(mvb::os::LibraryEntryByOrdinal(main.Library(), 21), nullptr);
    EXPECT_EQ(mvb::os::LibraryEntry(main.Library(), "TzxGetLastError"), nullptr);
}

TEST(SimRuntimeBuilds, TheNo72BuildLacksOnlyOrdinal72) {
    // The full build is on the search path, so open the other one by path.
    const std::string path = tzsim_test::SimNo72Folder() + "/TzWin64.dll";
    mvb::os::LibraryHandle no72 = mvb::os::OpenLibrary(path.c_str());
    ASSERT_NE(no72, nullptr);
    EXPECT_EQ(mvb::os::LibraryEntryByOrdinal(no72, 72), nullptr);
    EXPECT_NE(mvb::os::LibraryEntryByOrdinal(no72, 61), nullptr);
    mvb::os::CloseLibrary(no72);
}

}  // namespace
