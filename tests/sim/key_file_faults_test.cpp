// The [Faults] section of a key file: fault rules and events, read as
// strictly as the rest of the file, and a rule as a test's control gives it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "sim/entries.h"
#include "sim/key_file.h"

namespace {

const char* const kPath = "key_file_faults_test.ini";

bool Load(const std::string& text, tzsim::KeySet& keys, std::string& error) {
    std::ofstream(kPath, std::ios::binary) << text;
    return tzsim::LoadKeyFile(kPath, keys, error);
}

// Lines 1-8: a port, a box, a server; [Faults] on line 9.
const std::string kMachine = "[Port USB]\nNumber=1\n[Box A]\nPort=USB\nSerial=1001\nEntry1=10, 100\n"
                             "[Server NET1]\nCluster1=Alpha, 10, 100, 2\n[Faults]\n";

TEST(KeyFileFaults, RulesAndEventsAreReadInTheirForms) {
    using tzsim::KeyFault;
    struct Case {
        const char* value;
        std::uint32_t entry, error;
        KeyFault::When when;
        std::uint32_t n;
    } cases[] = {
        {"TzbOpen2, 22, call 2", tzsim::kTzbOpen2, 22, KeyFault::Call, 2},
        {"TzbQueryEntry2, ENTRY_NOT_FOUND, from 3", tzsim::kTzbQueryEntry2, 22, KeyFault::From, 3},
        {"TzbReadMem, 4, every 10", tzsim::kTzbReadMem, 4, KeyFault::Every, 10},
        {"TzmQueryNetUser, 0x1F, always", tzsim::kTzmQueryNetUser, 31, KeyFault::Always, 0},
        {"  TzbGetVersion3 ,SERVER_DOWN,  every   4294967295 ", tzsim::kTzbGetVersion3, 27, KeyFault::Every,
         4294967295u},
        {"TzbOpen2, NO_FREE_USER, call 1", tzsim::kTzbOpen2, 26, KeyFault::Call, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        tzsim::KeySet keys;
        std::string error;
        ASSERT_TRUE(Load(kMachine + "Fault1=" + c.value + "\n", keys, error)) << error;
        ASSERT_EQ(keys.faults.size(), 1u);
        const KeyFault& f = keys.faults[0];
        EXPECT_EQ(f.entry, c.entry);
        EXPECT_EQ(f.error, c.error);
        EXPECT_EQ(f.when, c.when);
        EXPECT_EQ(f.n, c.n);
        // The control's form is the value's.
        KeyFault same;
        ASSERT_TRUE(tzsim::ParseFaultRule(c.value, same, error)) << error;
        EXPECT_EQ(same.entry, f.entry);
        EXPECT_EQ(same.error, f.error);
        EXPECT_EQ(same.when, f.when);
        EXPECT_EQ(same.n, f.n);
    }
}

TEST(KeyFileFaults, WhenPicksTheCallsCountedFromOne) {
    using tzsim::KeyFault;
    struct Case {
        KeyFault::When when;
        std::uint32_t n;
        const char* fails;  // calls 1 to 8: x fails
    } cases[] = {
        {KeyFault::Always, 0, "xxxxxxxx"},
        {KeyFault::Call, 2, ".x......"},
        {KeyFault::From, 3, "..xxxxxx"},
        {KeyFault::Every, 3, "..x..x.."},
        {KeyFault::Every, 1, "xxxxxxxx"},
    };
    for (const Case& c : cases) {
        KeyFault f;
        f.when = c.when;
        f.n = c.n;
        std::string got;
        for (std::uint32_t call = 1; call <= 8; ++call) got += f.Applies(call) ? 'x' : '.';
        EXPECT_EQ(got, c.fails) << c.when << " " << c.n;
    }
}

TEST(KeyFileFaults, EventsNameTheirBoxOrServerAndRunInTheOrderOfTheirCounts) {
    tzsim::KeySet keys;
    std::string error;
    // [Faults] before the sections it names.
    ASSERT_TRUE(Load("[Faults]\nDown1=NET1, after 7\nPull1=B, after 9\nPull2=A, after 0\nFault1=TzbClose2, 23, always\n" +
                         kMachine.substr(0, kMachine.size() - 9) + "[Box B]\nPort=USB\nSerial=1002\n",
                     keys, error))
        << error;
    ASSERT_EQ(keys.events.size(), 3u);
    EXPECT_EQ(keys.events[0].kind, tzsim::KeyEvent::Pull);
    EXPECT_EQ(keys.events[0].target, 0u);  // A
    EXPECT_EQ(keys.events[0].after, 0u);
    EXPECT_EQ(keys.events[1].kind, tzsim::KeyEvent::Down);
    EXPECT_EQ(keys.events[1].after, 7u);
    EXPECT_EQ(keys.events[2].target, 1u);  // B
    EXPECT_EQ(keys.faults.size(), 1u);
}

TEST(KeyFileFaults, EveryMistakeNamesTheFileTheLineAndWhatWasExpected) {
    struct Case {
        const char* what;
        std::string values;    // from line 10 on
        int line;              // the line the message names
        const char* expected;  // a part of the message
    } cases[] = {
        {"unknown entry", "Fault1=TzbOpen3, 22, always\n", 10, "the name of a runtime entry such as TzbOpen2"},
        {"entry in another case", "Fault1=tzbopen2, 22, always\n", 10, "runtime entry"},
        {"last-error entry", "Fault1=TzbGetLastError, 22, always\n", 10, "not TzbGetLastError"},
        {"error 0", "Fault1=TzbOpen2, 0, always\n", 10, "an error from 1 to 4294967295 or its name"},
        {"error past 32 bits", "Fault1=TzbOpen2, 0x100000000, always\n", 10, "an error from 1"},
        {"unknown error name", "Fault1=TzbOpen2, NOT_FOUND, always\n", 10, "ENTRY_NOT_FOUND"},
        {"unknown choice", "Fault1=TzbOpen2, 22, sometimes\n", 10, "always, call <n>, from <n> or every <n>"},
        {"call 0", "Fault1=TzbOpen2, 22, call 0\n", 10, "a number from 1 to 4294967295"},
        {"every without a count", "Fault1=TzbOpen2, 22, every\n", 10, "always, call <n>"},
        {"count that is no number", "Fault1=TzbOpen2, 22, from 3x\n", 10, "not \"3x\""},
        {"rule without its choice", "Fault1=TzbOpen2, 22\n", 10, "expected entry, error, always"},
        {"rule with a fourth part", "Fault1=TzbOpen2, 22, always, 1\n", 10, "expected entry, error"},
        {"fault numbers with a gap", "Fault1=TzbOpen2, 22, always\nFault3=TzbClose2, 22, always\n", 11,
         "without a gap"},
        {"Fault01 beside Fault1", "Fault1=TzbOpen2, 22, always\nFault01=TzbClose2, 4, always\n", 11,
         "given twice (first on line 10, as Fault1)"},
        {"unknown value", "Kill1=A, after 2\n", 10, "expected Fault<n>, Pull<n> or Down<n>"},
        {"pull of a box the file does not have", "Pull1=B, after 2\n", 10, "the name of a [Box <name>] section"},
        {"pull of a server", "Pull1=NET1, after 2\n", 10, "[Box <name>]"},
        {"down of a box", "Down1=A, after 2\n", 10, "the name of a [Server <name>] section"},
        {"pull without its count", "Pull1=A\n", 10, "expected a box name, after <n>"},
        {"pull before instead of after", "Pull1=A, before 2\n", 10, "after <n>"},
        {"down after a negative count", "Down1=NET1, after -1\n", 10, "a number from 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tzsim::KeySet keys;
        std::string error;
        EXPECT_FALSE(Load(kMachine + c.values, keys, error));
        const std::string where = std::string(kPath) + ":" + std::to_string(c.line) + ": [Faults] ";
        EXPECT_EQ(error.compare(0, where.size(), where), 0) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(keys.faults.empty() && keys.events.empty() && keys.boxes.empty());
    }
}

TEST(KeyFileFaults, ARuleOfTheControlIsCheckedAsAValueIs) {
    tzsim::KeyFault fault;
    std::string error;
    EXPECT_FALSE(tzsim::ParseFaultRule("TzbOpen2, 22, call 0", fault, error));
    EXPECT_NE(error.find("a number from 1"), std::string::npos) << error;
    EXPECT_FALSE(tzsim::ParseFaultRule("", fault, error));
    EXPECT_NE(error.find("expected entry, error"), std::string::npos) << error;
}

}  // namespace
