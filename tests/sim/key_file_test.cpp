// The key-file reader of the simulated runtime, compiled into the test:
// a key file is user input, so every mistake is refused with a message
// that names the file, the line and what was expected there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "sim/key_file.h"

namespace {

const char* const kPath = "key_file_test.ini";

bool Load(const std::string& text, tzsim::KeySet& keys, std::string& error) {
    std::ofstream(kPath, std::ios::binary) << text;
    return tzsim::LoadKeyFile(kPath, keys, error);
}

const std::string kPort = "[Port USB]\nNumber=1\n";                   // lines 1-2
const std::string kBox = kPort + "[Box A]\nPort=USB\nSerial=1001\n";  // lines 3-5

TEST(KeyFile, EveryMistakeNamesTheFileTheLineAndWhatWasExpected) {
    struct Case {
        const char* what;
        std::string text;
        int line;              // the line the message names
        const char* expected;  // a part of the message
    } cases[] = {
        {"text that is neither section nor value", kPort + "Number 2\n", 3, "name=value"},
        {"value before the first section", "Info=x\n[Runtime]\n", 1, "[section]"},
        {"section without its closing bracket", "[Runtime\n", 1, "]"},
        {"unknown section", "[Runtime]\n\n[Boxes]\nSerial=1\n", 3, "unknown section"},
        {"unknown value", kPort + "Adress=5\n", 3, "expected Number, Flags, Address or Interface"},
        {"value name in another case", kPort + "flags=1\n", 3, "unknown value"},
        {"not a number", kBox + "Mask=12x\n", 6, "a number from 0 to 65535"},
        {"negative number", kPort + "Flags=-1\n", 3, "a number from 0 to 4294967295"},
        {"number with a sign", kPort + "Flags=+1\n", 3, "a number"},
        {"hexadecimal without digits", kPort + "Flags=0x\n", 3, "a number"},
        {"32-bit value too large", kPort + "Flags=0x100000000\n", 3, "4294967295"},
        {"16-bit value too large", kBox + "Mask=0x10000\n", 6, "65535"},
        {"port number too large", "[Port USB]\nNumber=0x80000000\n", 2, "2147483647"},
        {"serial number 0", kPort + "[Box A]\nPort=USB\nSerial=0\n", 5, "a number from 1"},
        {"month 13", "[Runtime]\nDate=2026-13-01\n", 2, "12"},
        {"day 0", "[Runtime]\nDate=2026-01-00\n", 2, "a number from 1 to 31"},
        {"date without day", "[Runtime]\nDate=2026-01\n", 2, "year-month-day"},
        {"version of three numbers", "[Runtime]\nVersion=6.70.1\n", 2, "version.subversion.build.count"},
        {"value given twice", kPort + "Flags=1\nFlags=2\n", 4, "given twice (first on line 3)"},
        {"section given twice", kPort + "[Runtime]\n[Port USB]\nNumber=2\n", 4, "first on line 1"},
        {"server given twice", "[Server S]\n[Server S]\n", 2, "first on line 1"},
        {"server named like a port", kPort + "[Server USB]\n", 3, "port"},
        {"port number twice", kPort + "[Port COM1]\nNumber=1\n", 4, "port number 1"},
        {"serial number twice", kBox + "[Box B]\nPort=USB\nSerial=1001\n", 8, "serial number 1001"},
        {"entry twice in a box", kBox + "Entry1=10, 100\nEntry2=10, 0x64\n", 7, "Entry1"},
        {"cluster twice on a server", "[Server S]\nCluster1=A, 1, 2, 3\nCluster2=B, 1, 2, 4\n", 3, "Cluster1"},
        {"box without serial", kPort + "[Box A]\nPort=USB\n", 3, "Serial"},
        {"port without number", "[Runtime]\n[Port USB]\nFlags=1\n", 2, "Number"},
        {"box on a missing port", "[Box A]\nPort=USB\nSerial=1\n", 2, "[Port USB]"},
        {"entry numbers with a gap", kBox + "Entry1=1,2\nEntry3=1,3\n", 7, "without a gap"},
        {"entry without user code", kBox + "Entry1=1\n", 6, "firm code, user code"},
        {"short page", kBox + "Page0=0102, 00\n", 6, "8 hexadecimal bytes"},
        {"page with a bad digit", kBox + "Page0=01020304050607GG, " + std::string(64, '0') + "\n", 6,
         "hexadecimal"},
        {"more users than the cluster has", "[Server S]\nCluster1=A, 1, 2, 1\nUsers1=x, y\n", 3, "maximum"},
        {"users of a missing cluster", "[Server S]\nCluster1=A, 1, 2, 1\nUsers2=x\n", 3, "Cluster2"},
        {"bad address", "[Server S]\nAddress=10.0.0\n", 2, "a.b.c.d"},
        {"address byte too large", "[Server S]\nAddress=10.0.0.256\n", 2, "255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tzsim::KeySet keys;
        std::string error;
        EXPECT_FALSE(Load(c.text, keys, error));
        const std::string where = std::string(kPath) + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.compare(0, where.size(), where), 0) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(keys.ports.empty() && keys.boxes.empty() && keys.servers.empty());
    }
}

TEST(KeyFile, AFileThatCannotBeReadIsNamed) {
    tzsim::KeySet keys;
    std::string error;
    EXPECT_FALSE(tzsim::LoadKeyFile("no-such-key-file.ini", keys, error));
    EXPECT_EQ(error.rfind("no-such-key-file.ini: ", 0), 0u) << error;
    EXPECT_FALSE(std::ifstream("no-such-key-file.ini"));  // a key file is never created
}

TEST(KeyFile, ControlCharactersOfAWrongValueStayOutOfTheMessage) {
    tzsim::KeySet keys;
    std::string error;
    EXPECT_FALSE(Load(kPort + "Flags=1\r2\x1b\n", keys, error));
    EXPECT_EQ(error.find_first_of("\r\x1b"), std::string::npos) << error;
}

TEST(KeyFile, NumbersAreDecimalOrHexadecimalAndCommentsBlanksAndLineEndsAreIgnored) {
    tzsim::KeySet keys;
    std::string error;
    ASSERT_TRUE(Load("\xEF\xBB\xBF; a comment\r\n# another\r\n\r\n[Port  USB ]\r\n  Number = 010 \r\n"
                     "Address=0x0378\r\n[Runtime]\r\nDate=2026-03-09\r\nVersion=6.070.0x10.0\r\n",
                     keys, error))
        << error;
    ASSERT_EQ(keys.ports.size(), 1u);
    EXPECT_EQ(keys.ports[0].name, "USB");
    EXPECT_EQ(keys.ports[0].number, 10);  // a leading zero does not make it octal
    EXPECT_EQ(keys.ports[0].address, 0x378u);
    EXPECT_EQ(keys.runtimeVersion.month, 3);
    EXPECT_EQ(keys.runtimeVersion.day, 9);
    EXPECT_EQ(keys.runtimeVersion.subVersion, 70);
    EXPECT_EQ(keys.runtimeVersion.build, 16);
}

}  // namespace
