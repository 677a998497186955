// What a call of the virtual key costs beyond its own work: no allocation.
// This program never touches the probe face, as a program run against the
// simulated runtime would not. It counts the allocations of the whole
// process by replacing operator new; where the runtime's allocations do
// not reach this program's operator new (a DLL with its own C++ library,
// as the Windows build is linked), the count cannot be taken and the test
// is skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "base/os/dynlib.h"
#include "sim/virtual_keys.h"

namespace {
std::atomic<long> allocations{0};
std::atomic<long long> liveBytes{0};  // allocated and not yet freed
constexpr std::size_t kHeader = 16;   // the size of each block, before it (keeps the alignment)

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (auto* p = static_cast<unsigned char*>(std::malloc(size + kHeader))) {
        *reinterpret_cast<std::size_t*>(p) = size;
        liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
        return p + kHeader;
    }
    throw std::bad_alloc();
}
void Free(void* p) {
    if (p == nullptr) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    liveBytes.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(block)), std::memory_order_relaxed);
    std::free(block);
}
}  // namespace

// Every form that a plain delete frees comes here (a sanitizer's runtime
// has its own of each).
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }

namespace {

using u32 = std::uint32_t;

const char* const kKeys = R"([Runtime]
Info=cost runtime
Version2=0x60047
[Port USB]
Number=1
[Box A]
Port=USB
Serial=1001
Entry1=10, 100
Page0=0102030405060708, 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
[Server NET1]
Cluster1=Alpha, 10, 100, 3
Users1=anna
)";

class CallCost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(library, nullptr);
        auto load = reinterpret_cast<TzSimLoadKeysFn>(mvb::os::LibraryEntry(library, "TzSimLoadKeys"));
        ASSERT_NE(load, nullptr);
        std::ofstream("call_cost_test.ini", std::ios::binary) << kKeys;
        const long before = allocations.load();
        ASSERT_EQ(load("call_cost_test.ini"), 1);
        if (allocations.load() == before) GTEST_SKIP() << "the runtime's allocations cannot be counted here";
    }
    void TearDown() override { mvb::os::CloseLibrary(library); }

    template <typename Fn>
    Fn* Entry(std::uint16_t ordinal) const {
        return reinterpret_cast<Fn*>(mvb::os::LibraryEntryByOrdinal(library, ordinal));
    }
    template <typename Fn>
    Fn* Named(const char* name) const {
        return reinterpret_cast<Fn*>(mvb::os::LibraryEntry(library, name));
    }

    void Calls();

    std::vector<std::uint8_t> b = std::vector<std::uint8_t>(512);
    mvb::os::LibraryHandle library = mvb::os::OpenLibrary("TzWin64.dll");
};

// Every entry once, each answering (into the buffer of the fixture).
void CallCost::Calls() {
    using Query = u32(u32, u32, void*, u32);
    char text[64];
    const std::uint8_t serial[8] = {0xE9, 0x03};  // 1001
    auto calls = [&] {
        EXPECT_EQ(Entry<u32(u32)>(33)(0), 0x60047u);
        EXPECT_EQ(Entry<u32(u32, u32, void*, u32)>(48)(0, 0, text, sizeof text), 1u);
        EXPECT_NE(Entry<Query>(61)(0, 0x10, b.data(), u32(b.size())), 0u);
        EXPECT_NE(Entry<u32(u32, u32, const char*, void*, u32)>(42)(0, 0x10, "USB", b.data(), u32(b.size())), 0u);
        EXPECT_NE(Entry<u32(u32, u32, const char*, void*, u32)>(38)(0, 0, "USB", b.data(), u32(b.size())), 0u);
        for (u32 control : {0x0u, 0x10u}) {
            EXPECT_NE((Entry<u32(u32, u32, const char*, const void*, void*, u32)>(39)(0, control, "USB", serial,
                                                                                   b.data(), u32(b.size()))),
                      0u);
        }
        for (const char* where : {"USB", "NET1"}) {
            const u32 handle = Entry<u32(u32, u32, const char*, u32, u32, void*)>(34)(0, 0, where, 10, 100, nullptr);
            ASSERT_NE(handle, 0u) << where;
            EXPECT_NE(Entry<Query>(47)(handle, 0, b.data(), 80), 0u);
            EXPECT_NE(Entry<Query>(43)(handle, 0, b.data(), u32(b.size())), 0u);
            EXPECT_NE(Entry<Query>(50)(handle, 0, b.data(), 64), 0u);
            EXPECT_EQ(Entry<u32(u32)>(35)(handle), 1u);
        }
        const u32 memory = Entry<u32(u32, u32)>(57)(64, 0);
        ASSERT_NE(memory, 0u);
        EXPECT_EQ(Entry<u32(u32, const void*, u32)>(59)(memory, b.data(), 64), 64u);
        EXPECT_EQ(Entry<u32(u32, void*, u32)>(60)(memory, b.data(), 64), 64u);
        EXPECT_EQ(Entry<u32(u32)>(58)(memory), 1u);
        for (u32 control : {0x0u, 0x10u}) {
            EXPECT_NE(Named<Query>("TzmQueryNetServer")(0, control, b.data(), u32(b.size())), 0u);
            EXPECT_NE(Named<u32(u32, u32, u32, void*, u32)>("TzmQueryNetCluster")(0, control, 0, b.data(),
                                                                                  u32(b.size())),
                      0u);
        }
        EXPECT_NE(Named<u32(u32, u32, u32, u32, void*, u32)>("TzmQueryNetUser")(0, 0, 0, 0, b.data(), u32(b.size())),
                  0u);
    };
    calls();
}

TEST_F(CallCost, ACallOfTheVirtualKeyAllocatesNothing) {
    Calls();  // a memory slot gets its bytes once
    const long before = allocations.load();
    for (int i = 0; i < 10; ++i) Calls();
    EXPECT_EQ(allocations.load() - before, 0);
}

// With fault rules and an event the calls are counted and checked: that
// allocates nothing either.
TEST_F(CallCost, ACallOfAMachineWithFaultsAllocatesNothing) {
    auto load = reinterpret_cast<TzSimLoadKeysFn>(mvb::os::LibraryEntry(library, "TzSimLoadKeys"));
    std::ofstream("call_cost_test.ini", std::ios::binary)
        << kKeys << "[Faults]\nFault1=TzbGetVersion3, 4, always\nFault2=TzbOpen2, 22, call 4000000000\n"
        << "Pull1=A, after 4000000000\n";
    ASSERT_EQ(load("call_cost_test.ini"), 1);
    Calls();
    const long before = allocations.load();
    for (int i = 0; i < 10; ++i) Calls();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(Entry<u32(u32)>(72)(0), 0u) << "the rules are in force";
}

// A test loads a key file before each test: what a load keeps of the
// machine it replaces is its key set (a caller may still read a name of
// it), not its tables of handles and blocks.
TEST_F(CallCost, ALoadKeepsLittleOfTheMachineItReplaces) {
    auto load = reinterpret_cast<TzSimLoadKeysFn>(mvb::os::LibraryEntry(library, "TzSimLoadKeys"));
    ASSERT_EQ(load("call_cost_test.ini"), 1);
    const long long before = liveBytes.load();
    constexpr int kLoads = 100;
    for (int i = 0; i < kLoads; ++i) ASSERT_EQ(load("call_cost_test.ini"), 1);
    const long long perLoad = (liveBytes.load() - before) / kLoads;
    EXPECT_LT(perLoad, 16 * 1024) << "bytes kept per load";
}

}  // namespace
