// The virtual-key face of the simulated runtime: a key file answering the
// runtime's entries, called directly through the OS layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/os/dynlib.h"
#include "sim/virtual_keys.h"
#include "tests/sim/sim_support.h"

namespace {

using u32 = std::uint32_t;
using Bytes = std::vector<std::uint8_t>;

u32 U32(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | u32(b[at + 3]) << 24; }
std::uint16_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
const char* PointerAt(const Bytes& b, std::size_t at) {
    const char* p = nullptr;
    std::memcpy(&p, b.data() + at, sizeof p);
    return p;
}
std::string TextAt(const Bytes& b, std::size_t at) { return std::string(reinterpret_cast<const char*>(b.data() + at)); }

// A small machine: one port with two boxes, a second port, one server.
const char* const kKeys = R"(; test keys
[Runtime]
Info=test runtime
Version=6.71.7000.3
Date=2026-01-09
Version2=0x60047
Version3=72

[Port USB]
Number=1
Address=0x10
Interface=3

[Port COM2]
Number=7

[Box A]
Port=USB
Serial=1001
Mask=1
Version=2
ProgramCount=5
Config=0x3
AsicBuild=0x21
Entry1=10, 100, 1, 2
Entry2=10, 200, 3, 4, 0x8
Page0=0102030405060708, 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F

[Box B]
Port=USB
Serial=1002
Entry1=10, 100

[Server NET1]
Address=10.0.0.5
Description=the server
Update=3
Cluster1=Alpha, 10, 100, 2
Cluster2=Beta, 20, 7, 1
Users1=anna
)";

class VirtualKeys : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(main.IsOpen());
        load = reinterpret_cast<TzSimLoadKeysFn>(mvb::os::LibraryEntry(main.Library(), "TzSimLoadKeys"));
        ASSERT_NE(load, nullptr);
        main.Reset();
        ASSERT_EQ(LoadText(kKeys), 1);
    }

    int32_t LoadText(const std::string& text) {
        const char* path = "virtual_keys_test.ini";
        std::ofstream(path, std::ios::binary) << text;
        return load(path);
    }

    template <typename Fn>
    Fn* Entry(std::uint16_t ordinal) const {
        return reinterpret_cast<Fn*>(mvb::os::LibraryEntryByOrdinal(main.Library(), ordinal));
    }
    template <typename Fn>
    Fn* Named(const char* name) const {
        return reinterpret_cast<Fn*>(mvb::os::LibraryEntry(main.Library(), name));
    }

    u32 LastError() const { return Entry<u32()>(20)(); }
    void ClearError() const { Entry<u32(u32)>(56)(0); }

    // Entries by ordinal, typed as the runtime binding calls them.
    u32 EnumPorts(u32 index, char* text, u32 size) const { return Entry<u32(u32, u32, void*, u32)>(48)(index, 0, text, size); }
    u32 ListPort(u32 control, const void* port, Bytes& b) const {
        return Entry<u32(u32, u32, const void*, void*, u32)>(38)(0, control, port, b.data(), u32(b.size()));
    }
    u32 ListBox(u32 control, const void* port, u32 serial, Bytes& b) const {
        const std::uint8_t record[8] = {std::uint8_t(serial), std::uint8_t(serial >> 8), std::uint8_t(serial >> 16),
                                        std::uint8_t(serial >> 24)};
        return Entry<u32(u32, u32, const void*, const void*, void*, u32)>(39)(0, control, port, record, b.data(),
                                                                             u32(b.size()));
    }
    u32 Open(u32 serial, const char* port, u32 firm, u32 user) const {
        return Entry<u32(u32, u32, const char*, u32, u32, void*)>(34)(serial, 0, port, firm, user, nullptr);
    }
    u32 Close(u32 handle) const { return Entry<u32(u32)>(35)(handle); }
    u32 Query(std::uint16_t ordinal, u32 handle, u32 control, Bytes& b) const {
        return Entry<u32(u32, u32, void*, u32)>(ordinal)(handle, control, b.data(), u32(b.size()));
    }
    u32 NetServer(u32 server, u32 control, Bytes& b) const {
        return Named<u32(u32, u32, void*, u32)>("TzmQueryNetServer")(server, control, b.data(), u32(b.size()));
    }
    u32 NetCluster(u32 server, u32 control, u32 first, Bytes& b) const {
        return Named<u32(u32, u32, u32, void*, u32)>("TzmQueryNetCluster")(server, control, first, b.data(),
                                                                           u32(b.size()));
    }
    u32 NetUser(u32 server, u32 cluster, u32 first, Bytes& b) const {
        return Named<u32(u32, u32, u32, u32, void*, u32)>("TzmQueryNetUser")(server, cluster, first, 0, b.data(),
                                                                             u32(b.size()));
    }

    tzsim_test::Probe main{"TzWin64.dll"};
    TzSimLoadKeysFn load = nullptr;
};

TEST_F(VirtualKeys, RuntimeVersionsAndDescriptionComeFromTheFile) {
    EXPECT_EQ(Entry<u32(u32)>(33)(0), 0x60047u);
    EXPECT_EQ(Entry<u32(u32)>(72)(0), 72u);
    Bytes version(16, 0xEE);
    ASSERT_EQ(Query(61, 0, 0x10, version), 16u);
    EXPECT_EQ((Bytes{6, 0, 71, 0, 0x58, 0x1B, 3, 0, 0xEA, 0x07, 1, 9, 0, 0, 0, 0}), version);
    Bytes text(256, 0xEE);
    ASSERT_EQ(Query(61, 0, 0, text), 13u);
    EXPECT_EQ(TextAt(text, 0), "test runtime");
    Bytes small(5);
    EXPECT_EQ(Query(61, 0, 0, small), 0u);
    EXPECT_EQ(LastError(), tzsim::kErrMoreData);
}

TEST_F(VirtualKeys, PortsAreEnumeratedInFileOrderAndQueriedByNameOrNumber) {
    char name[256];
    EXPECT_EQ(EnumPorts(0, name, sizeof name), 2u);
    EXPECT_STREQ(name, "USB");
    EXPECT_EQ(EnumPorts(1, name, sizeof name), 2u);
    EXPECT_STREQ(name, "COM2");
    EXPECT_EQ(EnumPorts(2, name, sizeof name), 0u);
    EXPECT_EQ(LastError(), tzsim::kErrNoMoreItems);

    char server[256];
    EXPECT_EQ(Entry<u32(u32, void*, u32)>(52)(0, server, sizeof server), 1u);
    EXPECT_STREQ(server, "NET1");

    auto queryPort = Entry<u32(u32, u32, const char*, void*, u32)>(42);
    Bytes record(48, 0xEE);
    ASSERT_EQ(queryPort(0, 0x10, "COM2", record.data(), 48), 48u);
    EXPECT_EQ(U32(record, 4), 7u);
    EXPECT_STREQ(PointerAt(record, 8), "COM2");
    ASSERT_EQ(queryPort(1, 0, nullptr, record.data(), 16), 16u);  // by number
    EXPECT_EQ(U32(record, 0), 0x10u);

    // A new address through TzbSetPort2.
    const std::uint8_t address[4] = {0x78, 0x03, 0, 0};
    EXPECT_EQ(Entry<u32(u32, u32, const void*, const void*, u32)>(49)(0, 0, "USB", address, 4), 1u);
    ASSERT_EQ(queryPort(0, 0, "USB", record.data(), 16), 16u);
    EXPECT_EQ(U32(record, 0), 0x378u);

    EXPECT_EQ(queryPort(0, 0, "LPT9", record.data(), 16), 0u);
    EXPECT_EQ(LastError(), tzsim::kErrPortNotFound);
}

TEST_F(VirtualKeys, BoxesOfAPortWithTheirConfigurationEntriesAndPages) {
    Bytes list(88, 0xEE);
    ASSERT_EQ(ListPort(0, "USB", list), 8u + 2 * 8);
    EXPECT_EQ(U16(list, 4), 2u);
    EXPECT_EQ(U32(list, 8), 1001u);
    EXPECT_EQ(U16(list, 12), 1u);
    EXPECT_EQ(U32(list, 16), 1002u);
    Bytes empty(88);
    ASSERT_EQ(ListPort(0, "COM2", empty), 8u);  // a port without boxes
    EXPECT_EQ(U16(empty, 4), 0u);
    Bytes oneFits(16, 0xEE);  // the list tells its whole size when records are missing
    EXPECT_EQ(ListPort(0, "USB", oneFits), 24u);
    EXPECT_EQ(U32(oneFits, 8), 1001u);

    Bytes config(20, 0xEE);
    ASSERT_EQ(ListBox(0x10, "USB", 1001, config), 20u);
    EXPECT_EQ(U16(config, 4), 2u);
    EXPECT_EQ(U32(config, 8), 5u);
    EXPECT_EQ(U32(config, 12), 3u);
    EXPECT_EQ(U16(config, 16), 1u);  // one extended-memory page
    EXPECT_EQ(U16(config, 18), 0x21u);

    Bytes table(208, 0xEE);
    ASSERT_EQ(ListBox(0, "USB", 1001, table), 8u + 2 * 20);
    EXPECT_EQ(U16(table, 6), 2u);
    EXPECT_EQ((std::vector<u32>{U32(table, 28), U32(table, 32), U32(table, 36), U32(table, 40), U32(table, 44)}),
              (std::vector<u32>{8, 10, 200, 3, 4}));

    Bytes byNumber(20);  // bit 0x8: the port by its number
    ASSERT_EQ(ListBox(0x18, reinterpret_cast<const void*>(1), 1001, byNumber), 20u);
    EXPECT_EQ(byNumber, config);

    Bytes page(44, 0);
    ASSERT_EQ(ListBox(0x20, "USB", 1001, page), 44u);
    EXPECT_EQ(Bytes(page.begin() + 4, page.begin() + 12), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(page[12], 0u);
    EXPECT_EQ(page[43], 0x1Fu);
    page[2] = 1;  // iPage 1: the box has one page only
    EXPECT_EQ(ListBox(0x20, "USB", 1001, page), 0u);
    EXPECT_EQ(LastError(), tzsim::kErrEntryNotFound);
}

// A list longer than its record holds is what a key may have: the runtime
// answers with more data than the buffer. The box list and the entry table
// through a handle write what fits and return their whole size (the caller
// compares it with the buffer); the entry table of TzbListBox2, whose
// caller takes any result but 0 as the table, fails with 5.
TEST_F(VirtualKeys, AListLongerThanItsRecordIsMoreDataThanTheBuffer) {
    std::string keys = "[Port USB]\nNumber=1\n[Box Big]\nPort=USB\nSerial=1\n";
    for (int n = 1; n <= 11; ++n) keys += "Entry" + std::to_string(n) + "=10," + std::to_string(n) + "\n";
    for (int n = 2; n <= 11; ++n) keys += "[Box B" + std::to_string(n) + "]\nPort=USB\nSerial=" + std::to_string(n) + "\n";
    ASSERT_EQ(LoadText(keys), 1);

    Bytes list(88);
    EXPECT_EQ(ListPort(0, "USB", list), 8u + 11 * 8);
    EXPECT_EQ(U16(list, 4), 11u);
    EXPECT_EQ(U32(list, 80), 10u);  // the tenth serial record, the last that fits

    ClearError();
    Bytes table(208, 0xEE);
    EXPECT_EQ(ListBox(0, "USB", 1, table), 0u);
    EXPECT_EQ(LastError(), tzsim::kErrMoreData);
    Bytes whole(8 + 11 * 20);
    EXPECT_EQ(ListBox(0, "USB", 1, whole), 8u + 11 * 20);  // a buffer that holds it gets it all
    EXPECT_EQ(U16(whole, 6), 11u);
    EXPECT_EQ(U32(whole, 8 + 10 * 20 + 8), 11u);

    const u32 handle = Open(1, "USB", 10, 11);
    ASSERT_NE(handle, 0u);
    Bytes byHandle(208);
    EXPECT_EQ(Query(47, handle, 0x20, byHandle), 8u + 11 * 20);
    EXPECT_EQ(U16(byHandle, 6), 11u);
    EXPECT_EQ(Close(handle), 1u);
}

// No C++ exception leaves an entry: a folder named as the key file is a
// file that cannot be read.
TEST_F(VirtualKeys, AFolderAsTheKeyFileFailsEveryCall) {
    std::filesystem::create_directories("virtual_keys_test_folder");
    EXPECT_EQ(load("virtual_keys_test_folder"), 0);
    EXPECT_EQ(Entry<u32(u32)>(33)(0), 0u);
    EXPECT_EQ(LastError(), tzsim::kErrKeyFile);
}

TEST_F(VirtualKeys, BadRequestsFailWithTheirOwnCode) {
    struct Case {
        const char* what;
        u32 (*call)(const VirtualKeys&);
        u32 error;
    };
    static const Case cases[] = {
        {"box missing on the port",
         [](const VirtualKeys& t) { Bytes b(20); return t.ListBox(0x10, "USB", 4242, b); }, tzsim::kErrBoxNotFound},
        {"box on another port",
         [](const VirtualKeys& t) { Bytes b(20); return t.ListBox(0x10, "COM2", 1001, b); }, tzsim::kErrBoxNotFound},
        {"unknown port", [](const VirtualKeys& t) { Bytes b(88); return t.ListPort(0, "LPT9", b); },
         tzsim::kErrPortNotFound},
        {"null port text", [](const VirtualKeys& t) { Bytes b(88); return t.ListPort(0, nullptr, b); },
         tzsim::kErrPortNotFound},
        {"two forms at once", [](const VirtualKeys& t) { Bytes b(44); return t.ListBox(0x30, "USB", 1001, b); },
         tzsim::kErrBadParameter},
        {"record too small", [](const VirtualKeys& t) { Bytes b(19); return t.ListBox(0x10, "USB", 1001, b); },
         tzsim::kErrBadParameter},
        {"unknown handle", [](const VirtualKeys& t) { Bytes b(4); return t.Query(43, 0x10000999u, 0, b); },
         tzsim::kErrBadHandle},
        {"close of an unknown handle", [](const VirtualKeys& t) { return t.Close(0); }, tzsim::kErrBadHandle},
        {"no entry of those codes", [](const VirtualKeys& t) { return t.Open(0, "USB", 10, 999); },
         tzsim::kErrEntryNotFound},
        {"no box of that serial", [](const VirtualKeys& t) { return t.Open(5, nullptr, 10, 100); },
         tzsim::kErrBoxNotFound},
        {"unknown server", [](const VirtualKeys& t) { Bytes b(548); return t.NetServer(3, 0x80000, b); },
         tzsim::kErrServerNotFound},
        {"zero-byte block", [](const VirtualKeys& t) { return t.Entry<u32(u32, u32)>(57)(0, 0); },
         tzsim::kErrBadParameter},
        {"free of an unknown block", [](const VirtualKeys& t) { return t.Entry<u32(u32)>(58)(7); },
         tzsim::kErrBadHandle},
        {"null buffer", [](const VirtualKeys& t) { return t.Entry<u32(u32, u32, void*, u32)>(61)(0, 0x10, nullptr, 16); },
         tzsim::kErrBadParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearError();
        EXPECT_EQ(c.call(*this), 0u);
        EXPECT_EQ(LastError(), c.error);
    }
}

TEST_F(VirtualKeys, AnOpenedEntryIsDescribedConsistentlyUntilItIsClosed) {
    const u32 handle = Open(0, "USB", 10, 200);
    ASSERT_NE(handle, 0u);

    Bytes entry(20);
    ASSERT_EQ(Query(47, handle, 0x10, entry), 20u);
    EXPECT_EQ((std::vector<u32>{U32(entry, 0), U32(entry, 4), U32(entry, 8), U32(entry, 12), U32(entry, 16)}),
              (std::vector<u32>{8, 10, 200, 3, 4}));
    Bytes table(208);
    EXPECT_EQ(Query(47, handle, 0x20, table), 48u);
    Bytes opened(80, 0xEE);
    ASSERT_EQ(Query(47, handle, 0, opened), 48u);
    EXPECT_EQ(U32(opened, 4), handle);
    EXPECT_EQ(U32(opened, 8), 1u);  // lPort
    EXPECT_STREQ(PointerAt(opened, 16), "USB");
    EXPECT_EQ(U32(opened, 24), 1001u);
    EXPECT_EQ(U16(opened, 34), 2u);  // the second entry of the table
    EXPECT_EQ(U32(opened, 36), 10u);
    EXPECT_EQ(U32(opened, 40), 200u);
    Bytes described(80);
    ASSERT_EQ(Query(50, handle, 0, described), 48u);
    EXPECT_EQ(Bytes(described.begin(), described.begin() + 48), Bytes(opened.begin(), opened.begin() + 48));

    Bytes status(4);
    ASSERT_EQ(Query(43, handle, 0, status), 4u);
    EXPECT_EQ((Bytes{1, 0, 3, 0}), status);
    Bytes system(64, 0xEE);
    ASSERT_EQ(Query(50, handle, 0, system), 64u);
    EXPECT_EQ(U32(system, 0), 1u);
    EXPECT_STREQ(PointerAt(system, 8), "");
    Bytes where(256);
    ASSERT_EQ(Query(50, handle, 0, where), 4u);
    EXPECT_EQ(TextAt(where, 0), "USB");

    // A control value that names another form than the buffer's size gives
    // no result, so nothing is read as a pointer that is none.
    for (u32 control : {0x10u, 0x20u, 0x30u}) {
        Bytes other(80, 0);
        EXPECT_EQ(Query(47, handle, control, other), 0u) << control;
        EXPECT_EQ(LastError(), tzsim::kErrBadParameter);
        EXPECT_EQ(other, Bytes(80, 0));
    }
    Bytes asSystem(64);
    EXPECT_EQ(Query(50, handle, 0x30, asSystem), 64u);  // the size chooses
    EXPECT_EQ(U32(asSystem, 0), 1u);

    // The second box on the port is reached by its serial.
    const u32 other = Open(1002, "USB", 10, 100);
    ASSERT_NE(other, 0u);
    EXPECT_NE(other, handle);
    ASSERT_EQ(Query(47, other, 0, opened), 48u);
    EXPECT_EQ(U32(opened, 24), 1002u);

    EXPECT_EQ(Close(handle), 1u);
    EXPECT_EQ(Query(43, handle, 0, status), 0u);
    EXPECT_EQ(LastError(), tzsim::kErrBadHandle);
    EXPECT_EQ(Close(handle), 0u);
    EXPECT_EQ(Close(other), 1u);
}

TEST_F(VirtualKeys, AnEntryOpenedThroughAServerTakesOneOfItsClusterUsers) {
    Bytes server(548, 0xEE);
    const u32 size = NetServer(0, 0x80000, server);
    ASSERT_EQ(size, 36u + 5 + 11);
    EXPECT_EQ(TextAt(server, U32(server, 4)), "NET1");
    EXPECT_EQ(TextAt(server, U32(server, 8)), "the server");
    EXPECT_EQ((std::vector<std::uint16_t>{U16(server, 22), U16(server, 24), U16(server, 26)}),
              (std::vector<std::uint16_t>{0xFFFF, 0x0A00, 0x0005}));
    EXPECT_EQ(U32(server, 28), 3u);
    EXPECT_EQ(U16(server, 32), 2u);
    EXPECT_EQ(U16(server, 34), 1u);  // Alpha has a user

    const u32 handle = Open(0, "NET1", 10, 100);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Open(0, "NET1", 10, 100), 0u);  // Alpha: anna and this client
    EXPECT_EQ(LastError(), tzsim::kErrNoFreeUser);

    Bytes system(64);
    ASSERT_EQ(Query(50, handle, 0, system), 64u);
    EXPECT_EQ(U32(system, 0), 2u);
    EXPECT_STREQ(PointerAt(system, 8), "NET1");
    EXPECT_EQ((std::vector<std::uint16_t>{U16(system, 16), U16(system, 18), U16(system, 20)}),
              (std::vector<std::uint16_t>{2, 2, 0}));

    Bytes clusters(236, 0xEE);
    ASSERT_EQ(NetCluster(0, 0x80000, 0, clusters), 12u + 2 * 24 + 6 + 5);
    EXPECT_EQ(U32(clusters, 4), 4u);  // the update counter moved with the open
    EXPECT_EQ(U16(clusters, 8), 2u);
    EXPECT_EQ(U16(clusters, 10), 0u);
    EXPECT_EQ(TextAt(clusters, 12 + U32(clusters, 16)), "Alpha");
    EXPECT_EQ(U16(clusters, 12 + 20), 0u);  // no free user left
    EXPECT_EQ(TextAt(clusters, 36 + U32(clusters, 40)), "Beta");
    EXPECT_EQ(U16(clusters, 36 + 16), 2u);  // cluster id
    Bytes later(12 + 24 + 5);  // room for one cluster: the rest is counted
    ASSERT_EQ(NetCluster(0, 0x80000, 1, later), 12u + 24 + 5);
    EXPECT_EQ(U16(later, 8), 1u);
    Bytes tiny(40);
    EXPECT_EQ(NetCluster(0, 0x80000, 0, tiny), 12u + 24 + 6);  // more than the buffer holds
    EXPECT_EQ(LastError(), tzsim::kErrMoreData);

    Bytes users(284);
    ASSERT_EQ(NetUser(0, 1, 0, users), 12u + 2 * 24 + 5 + 17);
    EXPECT_EQ(U16(users, 8), 2u);
    EXPECT_EQ(TextAt(users, 12 + U32(users, 16)), "anna");
    EXPECT_EQ(TextAt(users, 36 + U32(users, 40)), "simulated client");

    Bytes map(212);
    ASSERT_NE(NetServer(0, 0x10, map), 0u);
    EXPECT_EQ(map[8], 0x1u);

    EXPECT_EQ(Close(handle), 1u);
    ASSERT_EQ(Query(50, handle, 0, system), 0u);
    Bytes again(236);
    ASSERT_NE(NetCluster(0, 0x80000, 0, again), 0u);
    EXPECT_EQ(U16(again, 12 + 20), 1u);
    EXPECT_EQ(U32(again, 4), 5u);
}

TEST_F(VirtualKeys, MemoryBlocksHoldWhatIsWrittenUntilFreed) {
    auto alloc = Entry<u32(u32, u32)>(57);
    auto free = Entry<u32(u32)>(58);
    auto write = Entry<u32(u32, const void*, u32)>(59);
    auto read = Entry<u32(u32, void*, u32)>(60);
    const u32 block = alloc(8, 0);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(Close(block), 0u);  // a memory handle is no subsystem handle
    EXPECT_EQ(LastError(), tzsim::kErrBadHandle);

    const Bytes data{1, 2, 3, 4, 5};
    EXPECT_EQ(write(block, data.data(), 5), 5u);
    Bytes back(12, 0xEE);
    EXPECT_EQ(read(block, back.data(), 12), 8u);  // at most the block
    EXPECT_EQ(back, (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
    const Bytes tooMuch(9, 7);
    ClearError();
    EXPECT_EQ(write(block, tooMuch.data(), 9), 0u);  // nothing is cut silently
    EXPECT_EQ(LastError(), tzsim::kErrBadParameter);
    EXPECT_EQ(read(block, back.data(), 3), 3u);
    EXPECT_EQ(back[0], 1u);

    EXPECT_EQ(free(block), 1u);
    EXPECT_EQ(read(block, back.data(), 3), 0u);
    EXPECT_EQ(LastError(), tzsim::kErrBadHandle);

    std::vector<u32> blocks;
    for (u32 handle; (handle = alloc(1, 0)) != 0;) blocks.push_back(handle);
    EXPECT_EQ(LastError(), tzsim::kErrNoMemory);
    EXPECT_EQ(blocks.size(), 256u);
    for (u32 handle : blocks) EXPECT_EQ(free(handle), 1u);
}

TEST_F(VirtualKeys, TheDefaultKeyFileDescribesAMachine) {
    ASSERT_EQ(load(nullptr), 1);
    char name[256];
    EXPECT_GE(EnumPorts(0, name, sizeof name), 1u);
    Bytes list(88);
    EXPECT_NE(ListPort(0, name, list), 0u);
    EXPECT_GE(U16(list, 4), 1u);
}

// Every entry of the runtime, called with room enough for any record.
struct EntryCall {
    const char* name;
    u32 (*call)(const VirtualKeys& keys, Bytes& b);
};

TEST_F(VirtualKeys, AKeyFileThatCannotBeReadFailsEveryCallWithItsOwnError) {
    const std::string port = "[Port USB]\nNumber=1\n";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown section", "[Boxes]\nSerial=1\n"},
        {"unknown value", port + "Adress=5\n"},
        {"not a number", port + "[Box A]\nPort=USB\nSerial=12x\n"},
        {"negative number", port + "[Box A]\nPort=USB\nSerial=-1\n"},
        {"16-bit value too large", port + "[Box A]\nPort=USB\nSerial=1\nMask=0x10000\n"},
        {"box on a missing port", "[Box A]\nPort=USB\nSerial=1\n"},
        {"box without serial", port + "[Box A]\nPort=USB\n"},
        {"entry numbers with a gap", port + "[Box A]\nPort=USB\nSerial=1\nEntry1=1,2\nEntry3=1,2\n"},
        {"entry without user code", port + "[Box A]\nPort=USB\nSerial=1\nEntry1=1\n"},
        {"short page", port + "[Box A]\nPort=USB\nSerial=1\nPage0=0102, 00\n"},
        {"port number twice", port + "[Port COM1]\nNumber=1\n"},
        {"more users than the cluster has", "[Server S]\nCluster1=A, 1, 2, 1\nUsers1=x, y\n"},
        {"bad address", "[Server S]\nAddress=10.0.0\n"},
        {"date without day", "[Runtime]\nDate=2026-01\n"},
    };
    const u32 handle = Open(0, nullptr, 10, 100);  // of the machine before
    ASSERT_NE(handle, 0u);
    const EntryCall calls[] = {
        {"TzbIsComplete", [](const VirtualKeys& k, Bytes& b) { return k.Entry<u32(u32, void*)>(31)(0, b.data()); }},
        {"TzbGetVersion2", [](const VirtualKeys& k, Bytes&) { return k.Entry<u32(u32)>(33)(0); }},
        {"TzbGetVersion3", [](const VirtualKeys& k, Bytes&) { return k.Entry<u32(u32)>(72)(0); }},
        {"TzbOpen2", [](const VirtualKeys& k, Bytes&) { return k.Open(0, nullptr, 10, 100); }},
        {"TzbClose2", [](const VirtualKeys& k, Bytes&) { return k.Close(0x10000001u); }},
        {"TzbListPort2", [](const VirtualKeys& k, Bytes& b) { return k.ListPort(0, "USB", b); }},
        {"TzbListBox2", [](const VirtualKeys& k, Bytes& b) { return k.ListBox(0x10, "USB", 1001, b); }},
        {"TzbQueryPort2",
         [](const VirtualKeys& k, Bytes& b) {
             return k.Entry<u32(u32, u32, const char*, void*, u32)>(42)(0, 0, "USB", b.data(), u32(b.size()));
         }},
        {"TzbQueryStatus2", [](const VirtualKeys& k, Bytes& b) { return k.Query(43, 0x10000001u, 0, b); }},
        {"TzbQueryEntry2", [](const VirtualKeys& k, Bytes& b) { return k.Query(47, 0x10000001u, 0, b); }},
        {"TzbEnumPorts2",
         [](const VirtualKeys& k, Bytes& b) { return k.EnumPorts(0, reinterpret_cast<char*>(b.data()), 64); }},
        {"TzbSetPort2",
         [](const VirtualKeys& k, Bytes& b) {
             return k.Entry<u32(u32, u32, const char*, const void*, u32)>(49)(0, 0, "USB", b.data(), 4);
         }},
        {"TzbQuerySystem2", [](const VirtualKeys& k, Bytes& b) { return k.Query(50, 0x10000001u, 0, b); }},
        {"TzbEnumServers2",
         [](const VirtualKeys& k, Bytes& b) { return k.Entry<u32(u32, void*, u32)>(52)(0, b.data(), 64); }},
        {"TzbControlSystem2",
         [](const VirtualKeys& k, Bytes& b) {
             return k.Entry<u32(u32, u32, void*, u32)>(54)(0x10000001u, 0, b.data(), 0);
         }},
        {"TzbAllocMem", [](const VirtualKeys& k, Bytes&) { return k.Entry<u32(u32, u32)>(57)(16, 0); }},
        {"TzbFreeMem", [](const VirtualKeys& k, Bytes&) { return k.Entry<u32(u32)>(58)(0x20000001u); }},
        {"TzbWriteMem",
         [](const VirtualKeys& k, Bytes& b) { return k.Entry<u32(u32, void*, u32)>(59)(0x20000001u, b.data(), 4); }},
        {"TzbReadMem",
         [](const VirtualKeys& k, Bytes& b) { return k.Entry<u32(u32, void*, u32)>(60)(0x20000001u, b.data(), 4); }},
        {"TzbQueryInfo2", [](const VirtualKeys& k, Bytes& b) { return k.Query(61, 0, 0, b); }},
        {"TzmQueryNetServer", [](const VirtualKeys& k, Bytes& b) { return k.NetServer(0, 0, b); }},
        {"TzmQueryNetCluster", [](const VirtualKeys& k, Bytes& b) { return k.NetCluster(0, 0, 0, b); }},
        {"TzmQueryNetUser", [](const VirtualKeys& k, Bytes& b) { return k.NetUser(0, 0, 0, b); }},
    };
    auto everyCallFails = [&] {
        for (const EntryCall& call : calls) {
            SCOPED_TRACE(call.name);
            ClearError();
            Bytes b(256);
            EXPECT_EQ(call.call(*this, b), 0u);
            EXPECT_EQ(LastError(), tzsim::kErrKeyFile);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadText(c.text), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        // One line, naming the file and the line of the mistake.
        EXPECT_EQ(said.rfind("simulated runtime: virtual_keys_test.ini:", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_EQ(LastError(), 0u);  // until the first call
        everyCallFails();
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(load("no-such-keys.ini"), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("simulated runtime: no-such-keys.ini: ", 0), 0u) << said;
    EXPECT_FALSE(std::ifstream("no-such-keys.ini"));  // a key file is never created
    everyCallFails();
    // The last-error entries still answer; a good file makes a machine again.
    EXPECT_EQ(Entry<u32(u32)>(56)(7), 1u);
    EXPECT_EQ(LastError(), 7u);
    ASSERT_EQ(LoadText(kKeys), 1);
    EXPECT_EQ(Entry<u32(u32)>(33)(0), 0x60047u);
}

TEST_F(VirtualKeys, AResetHandsTheRuntimeToTheProbe) {
    const u32 handle = Open(0, nullptr, 10, 100);
    ASSERT_NE(handle, 0u);
    main.Reset();
    char name[16];
    EXPECT_EQ(EnumPorts(0, name, sizeof name), 0u);
    EXPECT_EQ(LastError(), 0u);  // the probe face records nothing of its own
    EXPECT_EQ(Close(handle), 0u);
    main.SetResult(35, 0, 9);
    EXPECT_EQ(Close(handle), 9u);
}

}  // namespace
