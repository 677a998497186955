// The call-through functions against the simulated runtime, reachable from
// the start: each reaches its own entry with its arguments unchanged in
// order and width, and hands back the entry's result.
#include "runtime/calls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/modules.h"
#include "tests/sim/sim_support.h"

namespace {

using tzrt::u32;
using tzsim_test::Bytes;
using tzsim_test::BytesOf;
using Values = std::vector<std::uint64_t>;

// Buffers handed to the entries: their sizes are the size arguments below.
char text[] = "port text";
std::uint8_t serial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
std::uint8_t openEntry[48];
std::uint8_t small[4];
// The decimal size arguments in the table run from 40 down to 26, so each fits this buffer and no
// two rows share one.
std::uint8_t buffer[40];

// Widens a pointer through an unsigned type to the 64-bit form in which the probe reports
// arguments, so no sign extension can creep into the expected value.
std::uint64_t Address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// One row of the table: `call` makes the call, `entry` is the number under which the probe counts
// it, and `arguments` is what the probe must have recorded, in parameter order and with pointers
// as addresses.
struct CallCase {
    const char* name;
    u32 entry;
    std::function<u32()> call;
    Values arguments;
};

// Distinct 32-bit patterns with the top bit set, so a narrowed or
// sign-extended argument shows; bit 0x8 of the control values is clear.
const std::vector<CallCase>& Cases() {
    // The last digit of each 0x8000000N value is the argument's position counted from 1, so two
    // swapped arguments show as well. In TzbOpen2 the third and sixth are pointers, which leaves
    // 1, 2, 4 and 5.
    static const std::vector<CallCase> cases = {
        {"TzbIsComplete", 31, [] { return TzbIsComplete(0x80000001u, small); }, {0x80000001u, Address(small)}},
        {"TzbGetVersion2", 33, [] { return TzbGetVersion2(0x80000001u); }, {0x80000001u}},
        {"TzbOpen2", 34,
         [] { return TzbOpen2(0x80000001u, 0x80000002u, text, 0x80000004u, 0x80000005u, openEntry); },
         {0x80000001u, 0x80000002u, Address(text), 0x80000004u, 0x80000005u, Address(openEntry)}},
        {"TzbClose2", 35, [] { return TzbClose2(0x80000001u); }, {0x80000001u}},
        {"TzbListPort2", 38, [] { return TzbListPort2(0x80000001u, 0x80000002u, text, buffer, 40); },
         {0x80000001u, 0x80000002u, Address(text), Address(buffer), 40}},
        {"TzbListBox2", 39, [] { return TzbListBox2(0x80000001u, 0x80000002u, text, serial, buffer, 39); },
         {0x80000001u, 0x80000002u, Address(text), Address(serial), Address(buffer), 39}},
        {"TzbQueryPort2", 42, [] { return TzbQueryPort2(0x80000001u, 0x80000002u, text, buffer, 38); },
         {0x80000001u, 0x80000002u, Address(text), Address(buffer), 38}},
        {"TzbQueryStatus2", 43, [] { return TzbQueryStatus2(0x80000001u, 0x80000002u, buffer, 37); },
         {0x80000001u, 0x80000002u, Address(buffer), 37}},
        {"TzbQueryEntry2", 47, [] { return TzbQueryEntry2(0x80000001u, 0x80000002u, buffer, 36); },
         {0x80000001u, 0x80000002u, Address(buffer), 36}},
        {"TzbEnumPorts2", 48, [] { return TzbEnumPorts2(0x80000001u, 0x80000002u, buffer, 35); },
         {0x80000001u, 0x80000002u, Address(buffer), 35}},
        {"TzbSetPort2", 49, [] { return TzbSetPort2(0x80000001u, 0x80000002u, text, buffer, 34); },
         {0x80000001u, 0x80000002u, Address(text), Address(buffer), 34}},
        {"TzbQuerySystem2", 50, [] { return TzbQuerySystem2(0x80000001u, 0x80000002u, buffer, 33); },
         {0x80000001u, 0x80000002u, Address(buffer), 33}},
        {"TzbEnumServers2", 52, [] { return TzbEnumServers2(0x80000001u, buffer, 32); },
         {0x80000001u, Address(buffer), 32}},
        {"TzbControlSystem2", 54, [] { return TzbControlSystem2(0x80000001u, 0x80000002u, buffer, 0x80000004u); },
         {0x80000001u, 0x80000002u, Address(buffer), 0x80000004u}},
        {"TzbSetLastError", 56, [] { return TzbSetLastError(0x80000001u); }, {0x80000001u}},
        {"TzbAllocMem", 57, [] { return TzbAllocMem(0x80000001u, 0x80000002u); }, {0x80000001u, 0x80000002u}},
        {"TzbFreeMem", 58, [] { return TzbFreeMem(0x80000001u); }, {0x80000001u}},
        {"TzbWriteMem", 59, [] { return TzbWriteMem(0x80000001u, buffer, 31); },
         {0x80000001u, Address(buffer), 31}},
        {"TzbReadMem", 60, [] { return TzbReadMem(0x80000001u, buffer, 30); }, {0x80000001u, Address(buffer), 30}},
        {"TzbQueryInfo2", 61, [] { return TzbQueryInfo2(0x80000001u, 0x80000002u, buffer, 29); },
         {0x80000001u, 0x80000002u, Address(buffer), 29}},
        {"TzbGetVersion3", 72, [] { return TzbGetVersion3(0x80000001u); }, {0x80000001u}},
        {"TzmQueryNetServer", 304, [] { return TzmQueryNetServer(0x80000001u, 0x80000002u, buffer, 28); },
         {0x80000001u, 0x80000002u, Address(buffer), 28}},
        {"TzmQueryNetCluster", 305,
         [] { return TzmQueryNetCluster(0x80000001u, 0x80000002u, 0x80000003u, buffer, 27); },
         {0x80000001u, 0x80000002u, 0x80000003u, Address(buffer), 27}},
        {"TzmQueryNetUser", 306,
         [] { return TzmQueryNetUser(0x80000001u, 0x80000002u, 0x80000003u, 0x80000004u, buffer, 26); },
         {0x80000001u, 0x80000002u, 0x80000003u, 0x80000004u, Address(buffer), 26}},
    };
    return cases;
}

// Holds both simulated runtimes open during a test. Reset clears the call counts, so the first
// call a test makes to an entry is call number 1, the number passed to Arguments, Argument and
// Input. A probe that did not open ends the test in SetUp, before its body runs.
class CallThrough : public ::testing::Test {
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

// The expected result carries the entry number in its low bits, 0xC000001F for entry 31, so it
// also tells which row it belongs to. The Reset in each round puts the counts back to 0; without
// it the entries of earlier rows would still count 1.
TEST_F(CallThrough, EachFunctionReachesItsOwnEntryWithItsArgumentsUnchanged) {
    for (const CallCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        main.Reset();
        const u32 result = 0xC0000000u | c.entry;
        main.SetResult(c.entry, 0, result);
        EXPECT_EQ(c.call(), result);
        // Looks at the other rows as well, so a call that reached a second entry besides its own
        // is noticed.
        for (const CallCase& other : Cases())
            EXPECT_EQ(main.CallCount(other.entry), other.entry == c.entry ? 1u : 0u) << other.name;
        EXPECT_EQ(main.Arguments(c.entry, 1), c.arguments);
        EXPECT_EQ(TzbGetLastError(), 0u);  // resolved now: nothing recorded; the key's error is 0
    }
}

// The values sit at the ends of the 32-bit range and on both sides of the sign bit, 0x7FFFFFFF and
// 0x80000000, so a result that is taken as signed or turned into a flag would show.
TEST_F(CallThrough, ResultsComeBackUnchanged) {
    for (u32 result : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        // There is no Reset between rounds: each SetResult replaces the one before it, while the
        // call count goes on rising.
        main.SetResult(35, 0, result);
        EXPECT_EQ(TzbClose2(1), result);
    }
}

// The wide value has the top bit of both halves set. Cut to 32 bits it would arrive as 0x80000003,
// and sign-extended from there as 0xFFFFFFFF80000003, both different from what is expected.
TEST_F(CallThrough, PointersReachTheRuntimeWithAllTheirBits) {
    // With bit 0x8 the port argument of TzbListBox2 is a number the runtime
    // never reads, so any pointer value can travel.
    void* const wide = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x8000000180000003ull));
    main.SetResult(39, 0, 1);
    EXPECT_EQ(TzbListBox2(1, 0x8, wide, serial, buffer, 20), 1u);
    // Argument positions count from 0, so 2 is the port and 3 the serial. Argument gives the value
    // passed, Input the bytes found behind the pointer.
    EXPECT_EQ(main.Argument(39, 1, 2), 0x8000000180000003ull);
    EXPECT_EQ(main.Input(39, 1, 3), Bytes(serial, serial + 8));

    EXPECT_EQ(TzbOpen2(1, 0, nullptr, 2, 3, nullptr), 0u);
    EXPECT_EQ(main.Arguments(34, 1), (Values{1, 0, 0, 2, 3, 0}));
    // This is the second call to entry 34, hence call number 2 below. Bit 0x8 is clear in 0x10, so
    // the port is read as text this time.
    TzbOpen2(1, 0x10, text, 2, 3, openEntry);
    EXPECT_EQ(main.Input(34, 2, 2), BytesOf("port text"));
}

// The runtime has eleven bytes to give but is asked for five, so only "hello" may arrive. `out` is
// longer than the size passed, and its last three bytes must still be 0, which shows that the size
// limits the copy.
TEST_F(CallThrough, BuffersComeBackAsTheRuntimeWroteThem) {
    main.SetResult(60, 0, 5);
    main.SetOutput(60, 0, 1, BytesOf("hello world"));
    std::uint8_t out[8] = {};
    EXPECT_EQ(TzbReadMem(7, out, 5), 5u);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{'h', 'e', 'l', 'l', 'o', 0, 0, 0}));
}

// No result is set for entry 20: the simulated runtime remembers the error it was given and
// returns it. The count of 1 shows that TzbGetLastError really asked, which it does only while the
// module's own LastError is 0.
TEST_F(CallThrough, LastErrorComesFromTheRuntimeWhileTheBindingHasNoneOfItsOwn) {
    EXPECT_EQ(TzbSetLastError(0x80000009u), 1u);
    EXPECT_EQ(TzbGetLastError(), 0x80000009u);
    EXPECT_EQ(main.CallCount(20), 1u);
    EXPECT_EQ(TheRuntimeModule()->LastError(), 0u);
}

TEST_F(CallThrough, ExtendedFunctionsReachTheExtendedRuntime) {
    EXPECT_EQ(TzxSetLastError(0x80000007u), 1u);
    EXPECT_EQ(TzxGetLastError(), 0x80000007u);
    EXPECT_EQ(ext.Arguments(4, 1), (Values{0x80000007u}));
    EXPECT_EQ(ext.CallCount(1), 1u);
    EXPECT_EQ(TzbGetLastError(), 0u);  // the main runtime's error is its own

    // A result set on the probe takes the place of the remembered error.
    ext.SetResult(1, 0, 0xFFFFFFFFu);
    EXPECT_EQ(TzxGetLastError(), 0xFFFFFFFFu);
}

TEST(RuntimeModules, EntryIdsOutsideTheTablesGiveNoEntry) {
    tzrt::DestroyRuntimeModules();  // fresh instances: nothing cached yet
    EXPECT_EQ(TheRuntimeModule()->GetEntry(73), nullptr);
    EXPECT_EQ(TheRuntimeModule()->GetEntry(-1), nullptr);
    EXPECT_EQ(TheRuntimeModule()->LastError(), 9u);
    // Only an entry resolved now clears the 9; one served from the cache would leave it. That is
    // why the modules are destroyed at the start, so that 33 cannot be cached yet.
    EXPECT_NE(TheRuntimeModule()->GetEntry(33), nullptr);
    EXPECT_EQ(TheRuntimeModule()->LastError(), 0u);

    // The server manager's entries are 304 to 306, so 303 and 307 are the nearest ids on either
    // side.
    EXPECT_EQ(TheServerManager()->GetNamedEntry(303), nullptr);
    EXPECT_EQ(TheServerManager()->GetNamedEntry(307), nullptr);
    EXPECT_NE(TheServerManager()->GetNamedEntry(306), nullptr);

    EXPECT_EQ(TheExtModule()->GetEntry(-1), nullptr);
    EXPECT_EQ(TheExtModule()->GetEntry(0), nullptr);  // the empty name
    EXPECT_EQ(TheExtModule()->LastError(), 9u);
    EXPECT_EQ(TheExtModule()->GetEntry(8), nullptr);
    EXPECT_EQ(TheExtModule()->GetEntry(1000), nullptr);
    EXPECT_NE(TheExtModule()->GetEntry(4), nullptr);
    EXPECT_EQ(TheExtModule()->LastError(), 0u);
    tzrt::DestroyRuntimeModules();
}

TEST(RuntimeModules, TheServerManagerHoldsAReferenceOfItsOwn) {
    tzsim_test::Probe probe("TzWin64.dll");
    ASSERT_TRUE(probe.IsOpen());
    probe.Reset();
    probe.SetResult(305, 0, 5);
    ASSERT_NE(TheRuntimeModule()->GetEntry(35), nullptr);
    EXPECT_EQ(TzmQueryNetCluster(1, 2, 3, nullptr, 0), 5u);

    // Three references are held here: the runtime module's, the probe's and the server manager's.
    // The first two go, and the library must stay loaded for the third alone until that is
    // unloaded too.
    TheRuntimeModule()->Unload();
    probe.Close();
    EXPECT_TRUE(mvb::os::LibraryIsLoaded("TzWin64.dll"));
    EXPECT_EQ(TzmQueryNetCluster(1, 2, 3, nullptr, 0), 5u);
    TheServerManager()->Unload();
    EXPECT_FALSE(mvb::os::LibraryIsLoaded("TzWin64.dll"));
}

TEST(RuntimeModules, LoadFromReplacesTheLibraryAndForgetsItsEntries) {
    CCallTzModule module;
    ASSERT_NE(module.GetEntry(72), nullptr);

    // This library has the same file name but no entry 72. Finding 20 afterwards shows that a
    // library is held and that only 72 is missing from it.
    ASSERT_TRUE(module.LoadFrom((tzsim_test::SimNo72Folder() + "/TzWin64.dll").c_str()));
    EXPECT_EQ(module.GetEntry(72), nullptr);  // not served from the old cache
    EXPECT_EQ(module.LastError(), 9u);
    EXPECT_NE(module.GetEntry(20), nullptr);

    // A failed LoadFrom does not bring the previous library back. The next GetEntry loads the
    // default one, and 72 is found again, which the replacement could not have given.
    EXPECT_FALSE(module.LoadFrom("NoSuchRuntime.dll"));
    EXPECT_NE(module.GetEntry(20), nullptr);  // Load takes "TzWin64.dll" again
    EXPECT_NE(module.GetEntry(72), nullptr);
}

TEST(RuntimeModules, InstancesAreCreatedOnceAndDestroyedInOneCall) {
    CCallTzModule* module = TheRuntimeModule();
    EXPECT_EQ(TheRuntimeModule(), module);
    EXPECT_EQ(TheServerManager(), TheServerManager());
    EXPECT_EQ(TheExtModule(), TheExtModule());
    // The server manager is a CCallTzModule too, but must be a separate object with its own
    // library reference and cache.
    EXPECT_NE(static_cast<CCallTzModule*>(TheServerManager()), module);

    // Makes sure the runtime is loaded, since otherwise the check after the destroy calls would
    // pass without proving anything.
    ASSERT_NE(TheRuntimeModule()->GetEntry(35), nullptr);
    tzrt::DestroyRuntimeModules();
    tzrt::DestroyRuntimeModules();  // harmless
    EXPECT_FALSE(mvb::os::LibraryIsLoaded("TzWin64.dll"));
    EXPECT_FALSE(mvb::os::LibraryIsLoaded("TzExt64.dll"));

    // A call after it starts again with a fresh instance.
    tzsim_test::Probe probe("TzWin64.dll");
    ASSERT_TRUE(probe.IsOpen());
    probe.Reset();
    probe.SetResult(35, 0, 3);
    EXPECT_EQ(TzbClose2(1), 3u);
    tzrt::DestroyRuntimeModules();
}

}  // namespace
