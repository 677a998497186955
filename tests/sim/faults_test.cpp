// Faults and events of the virtual keys, and the control face that changes
// the machine while a program runs (sim/control.h): the entries called
// through the OS layer, as the runtime binding calls them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/os/dynlib.h"
#include "sim/control.h"

namespace {

using u32 = std::uint32_t;
using Bytes = std::vector<std::uint8_t>;

// Box A on USB with the program's entry, box B beside it with the same
// entry, and a server whose cluster serves that entry.
const char* const kMachine = R"([Runtime]
Version2=0x60047
Version3=72
[Port USB]
Number=1
[Box A]
Port=USB
Serial=1001
Entry1=10, 100
[Box B]
Port=USB
Serial=1002
Entry1=10, 100
[Server NET1]
Cluster1=Alpha, 10, 100, 2
)";

constexpr u32 kBoxNotFound = 21, kBadHandle = 23, kServerDown = 27;

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(library, nullptr);
        load = Named<TzSimControlLoadFn>("TzSimControlLoad");
        fault = Named<TzSimControlFaultFn>("TzSimControlFault");
        pull = Named<TzSimControlPullFn>("TzSimControlPull");
        down = Named<TzSimControlDownFn>("TzSimControlDown");
        reset = Named<TzSimControlResetFn>("TzSimControlReset");
        calls = Named<TzSimControlCallsFn>("TzSimControlCalls");
        ASSERT_TRUE(load && fault && pull && down && reset && calls);
    }
    void TearDown() override { mvb::os::CloseLibrary(library); }

    // Loads the machine with these [Faults] values; the load's message.
    std::string Load(const std::string& faults) const {
        std::ofstream("faults_test.ini", std::ios::binary) << kMachine << "[Faults]\n" << faults;
        char message[512] = "";
        return load("faults_test.ini", message, sizeof message) == 1 ? "" : message;
    }
    std::string Fault(const char* rule) const {
        char message[512] = "";
        return fault(rule, message, sizeof message) == 1 ? "" : message;
    }
    u32 Calls(const char* entry) const {
        u32 count = 0xFFFFFFFF;
        EXPECT_EQ(calls(entry, &count), 1) << entry;
        return count;
    }

    template <typename Fn>
    Fn Named(const char* name) const {
        return reinterpret_cast<Fn>(mvb::os::LibraryEntry(library, name));
    }
    template <typename Fn>
    Fn* Entry(std::uint16_t ordinal) const {
        return reinterpret_cast<Fn*>(mvb::os::LibraryEntryByOrdinal(library, ordinal));
    }
    u32 LastError() const { return Entry<u32()>(20)(); }
    u32 Version2() const { return Entry<u32(u32)>(33)(0); }
    u32 Version3() const { return Entry<u32(u32)>(72)(0); }
    u32 Open(u32 serial, const char* where) const {
        return Entry<u32(u32, u32, const char*, u32, u32, void*)>(34)(serial, 0, where, 10, 100, nullptr);
    }
    u32 Close(u32 handle) const { return Entry<u32(u32)>(35)(handle); }
    u32 Status(u32 handle) const {
        Bytes b(64);
        return Entry<u32(u32, u32, void*, u32)>(43)(handle, 0, b.data(), u32(b.size()));
    }
    u32 System(u32 handle) const {
        Bytes b(64);
        return Entry<u32(u32, u32, void*, u32)>(50)(handle, 0, b.data(), u32(b.size()));
    }
    // The serial numbers TzbListPort2 lists on USB.
    std::vector<u32> Listed() const {
        Bytes b(88);
        if (Entry<u32(u32, u32, const char*, void*, u32)>(38)(0, 0, "USB", b.data(), u32(b.size())) == 0) return {};
        std::vector<u32> serials;
        for (u32 i = 0; i < u32(b[4] | b[5] << 8); ++i)
            serials.push_back(b[8 + 8 * i] | b[9 + 8 * i] << 8 | b[10 + 8 * i] << 16 | u32(b[11 + 8 * i]) << 24);
        return serials;
    }
    u32 ListBox(u32 serial) const {
        Bytes b(64);
        const std::uint8_t record[8] = {std::uint8_t(serial), std::uint8_t(serial >> 8)};
        return Entry<u32(u32, u32, const char*, const void*, void*, u32)>(39)(0, 0x10, "USB", record, b.data(),
                                                                             u32(b.size()));
    }
    u32 NetServer() const {
        Bytes b(600);
        return reinterpret_cast<u32 (*)(u32, u32, void*, u32)>(mvb::os::LibraryEntry(library, "TzmQueryNetServer"))(
            0, 0, b.data(), u32(b.size()));
    }

    mvb::os::LibraryHandle library = mvb::os::OpenLibrary("TzWin64.dll");
    TzSimControlLoadFn load = nullptr;
    TzSimControlFaultFn fault = nullptr;
    TzSimControlPullFn pull = nullptr;
    TzSimControlDownFn down = nullptr;
    TzSimControlResetFn reset = nullptr;
    TzSimControlCallsFn calls = nullptr;
};

// Six calls of TzbGetVersion2 under one rule: which fail, with its error;
// the rule comes from the key file or from the control after the load.
TEST_F(Faults, ARuleFailsTheCallsItPicksWithItsErrorAndLeavesTheOthers) {
    struct Case {
        const char* rule;
        const char* fails;  // calls 1 to 6: x fails
        u32 error;
    } cases[] = {
        {"TzbGetVersion2, 22, always", "xxxxxx", 22},
        {"TzbGetVersion2, 22, call 2", ".x....", 22},
        {"TzbGetVersion2, ENTRY_NOT_FOUND, from 3", "..xxxx", 22},
        {"TzbGetVersion2, 4, every 2", ".x.x.x", 4},
        {"TzbGetVersion2, 0x1234, call 7", "......", 0},
    };
    for (bool fromControl : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.rule) + (fromControl ? " (control)" : " (key file)"));
            ASSERT_EQ(Load(fromControl ? "" : std::string("Fault1=") + c.rule + "\n"), "");
            if (fromControl) ASSERT_EQ(Fault(c.rule), "");
            std::string got;
            for (int call = 1; call <= 6; ++call) {
                Entry<u32(u32)>(56)(0);
                const u32 result = Version2();
                got += result == 0 ? 'x' : '.';
                EXPECT_EQ(result == 0 ? LastError() : result, result == 0 ? c.error : 0x60047u) << call;
                EXPECT_EQ(Version3(), 72u) << "another entry is not touched";
            }
            EXPECT_EQ(got, c.fails);
        }
    }
}

TEST_F(Faults, TheFirstRuleThatAppliesDecidesAndAControlRuleCountsFromTheLoad) {
    ASSERT_EQ(Load("Fault1=TzbGetVersion2, 4, call 2\nFault2=TzbGetVersion2, 5, from 1\n"), "");
    std::vector<u32> errors;
    for (int call = 1; call <= 3; ++call) {
        EXPECT_EQ(Version2(), 0u);
        errors.push_back(LastError());
    }
    EXPECT_EQ(errors, (std::vector<u32>{5, 4, 5}));

    ASSERT_EQ(Load(""), "");
    EXPECT_NE(Version2(), 0u);
    EXPECT_NE(Version2(), 0u);
    ASSERT_EQ(Fault("TzbGetVersion2, 24, call 3"), "");  // the third since the load: the next one
    EXPECT_EQ(Version2(), 0u);
    EXPECT_EQ(LastError(), 24u);
    EXPECT_NE(Version2(), 0u);
}

TEST_F(Faults, APulledBoxLeavesEveryListAndItsHandlesFailAsAMissingKey) {
    // Pulled after the 2nd runtime call: the 3rd sees it gone.
    ASSERT_EQ(Load("Pull1=A, after 2\n"), "");
    const u32 handle = Open(1001, "USB");  // call 1
    ASSERT_NE(handle, 0u);
    EXPECT_NE(Status(handle), 0u);  // call 2
    EXPECT_EQ(Status(handle), 0u);
    EXPECT_EQ(LastError(), kBoxNotFound);
    EXPECT_EQ(System(handle), 0u);
    EXPECT_EQ(LastError(), kBoxNotFound);
    EXPECT_EQ(Listed(), std::vector<u32>{1002});
    EXPECT_EQ(ListBox(1001), 0u);
    EXPECT_EQ(LastError(), kBoxNotFound);
    EXPECT_EQ(Open(1001, "USB"), 0u);
    EXPECT_EQ(LastError(), kBoxNotFound);
    EXPECT_NE(Open(0, nullptr), 0u) << "the entry is still on box B";
    EXPECT_EQ(Close(handle), 1u) << "a handle of a pulled box can be closed";
}

TEST_F(Faults, AServerThatIsDownAnswersNothing) {
    ASSERT_EQ(Load("Down1=NET1, after 1\n"), "");
    const u32 handle = Open(0, "NET1");  // call 1
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(System(handle), 0u);
    EXPECT_EQ(LastError(), kServerDown);
    EXPECT_EQ(NetServer(), 0u);
    EXPECT_EQ(LastError(), kServerDown);
    EXPECT_EQ(Open(0, "NET1"), 0u);
    EXPECT_EQ(LastError(), kServerDown);
    EXPECT_NE(Open(0, "USB"), 0u) << "local keys still answer";
}

TEST_F(Faults, TheControlPullsAndPutsBackABoxAndStopsAndStartsAServer) {
    ASSERT_EQ(Load(""), "");
    const u32 local = Open(1001, "USB"), network = Open(0, "NET1");
    ASSERT_TRUE(local != 0 && network != 0);
    ASSERT_EQ(pull("A", 1), 1);
    ASSERT_EQ(down("NET1", 1), 1);
    EXPECT_EQ(Listed(), std::vector<u32>{1002});
    EXPECT_EQ(Status(local), 0u);
    EXPECT_EQ(LastError(), kBoxNotFound);
    EXPECT_EQ(NetServer(), 0u);
    EXPECT_EQ(LastError(), kServerDown);
    ASSERT_EQ(pull("A", 0), 1);
    ASSERT_EQ(down("NET1", 0), 1);
    EXPECT_EQ(Listed(), (std::vector<u32>{1001, 1002}));
    EXPECT_NE(Status(local), 0u) << "the handle answers again once the box is back";
    EXPECT_NE(System(network), 0u);
    EXPECT_NE(NetServer(), 0u);
    EXPECT_EQ(pull("C", 1), 0) << "no such box";
    EXPECT_EQ(pull(nullptr, 1), 0);
    EXPECT_EQ(down("USB", 1), 0) << "a port is no server";
}

TEST_F(Faults, CallsAreCountedPerEntryFailuresIncludedAndAResetStartsAgain) {
    ASSERT_EQ(Load("Fault1=TzbOpen2, 22, call 2\n"), "");
    EXPECT_EQ(Calls("TzbOpen2"), 0u);
    const u32 handle = Open(0, nullptr);
    EXPECT_EQ(Open(0, nullptr), 0u);
    EXPECT_EQ(Entry<u32(u32)>(56)(0), 1u);  // the last-error entries are not counted
    EXPECT_EQ(Calls("TzbOpen2"), 2u);
    EXPECT_EQ(Calls("TzbClose2"), 0u);
    u32 count = 0;
    EXPECT_EQ(calls("TzbGetLastError", &count), 0);
    EXPECT_EQ(calls("TzbOpen3", &count), 0);
    EXPECT_EQ(calls(nullptr, &count), 0);

    ASSERT_EQ(Fault("TzbGetVersion2, 4, always"), "");
    ASSERT_EQ(pull("A", 1), 1);
    reset();
    EXPECT_EQ(Calls("TzbOpen2"), 0u);
    EXPECT_EQ(LastError(), 0u);
    EXPECT_EQ(Status(handle), 0u) << "no handle is open after a reset";
    EXPECT_EQ(LastError(), kBadHandle);
    EXPECT_NE(Version2(), 0u) << "the control's rule is gone";
    EXPECT_EQ(Listed(), (std::vector<u32>{1001, 1002})) << "the box is back";
    EXPECT_NE(Open(0, nullptr), 0u);
    EXPECT_EQ(Open(0, nullptr), 0u) << "the file's rule counts from the reset";
}

TEST_F(Faults, TheControlRefusesWhatAKeyFileWouldRefuseInOneLine) {
    ASSERT_EQ(Load(""), "");
    for (const char* rule : {"TzbOpen2, 22, call 0", "TzbGetLastError, 22, always", "TzbOpen2, 22", ""}) {
        const std::string message = Fault(rule);
        EXPECT_NE(message, "") << rule;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_EQ(fault(nullptr, nullptr, 0), 0);
    std::ofstream("faults_test_bad.ini", std::ios::binary) << "[Port USB]\nNumber=x\n";
    char message[512] = "";
    EXPECT_EQ(load("faults_test_bad.ini", message, sizeof message), 0);
    EXPECT_EQ(std::string(message).rfind("faults_test_bad.ini:2: [Port USB] Number: expected", 0), 0u) << message;
    EXPECT_EQ(Version2(), 0u);
    EXPECT_EQ(LastError(), 30u) << "a refused file fails every call";
    char small[8];
    EXPECT_EQ(load("faults_test_bad.ini", small, sizeof small), 0);
    EXPECT_EQ(std::string(small), "faults_") << "the message is cut to its buffer";
    EXPECT_EQ(load(nullptr, nullptr, 0), 0);
}

// Calls from many threads at once are counted once each: "every 2" fails
// exactly half of them, and the event happens once, at its count.
TEST_F(Faults, CallsOfManyThreadsAreEachCountedOnce) {
    ASSERT_EQ(Load("Fault1=TzbGetVersion2, 4, every 2\nPull1=A, after 2000\n"), "");
    constexpr int kThreads = 4, kCalls = 1000;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i)
                if (Version2() == 0) failed.fetch_add(1);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failed.load(), kThreads * kCalls / 2);
    EXPECT_EQ(Calls("TzbGetVersion2"), u32(kThreads * kCalls));
    EXPECT_EQ(Listed(), (std::vector<u32>{1002})) << "4000 calls: the box is pulled";
}

}  // namespace
