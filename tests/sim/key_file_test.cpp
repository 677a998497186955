// The key-file reader of the simulated runtime, compiled into the test:
// a key file is user input, so every mistake is refused with a message
// that names the file, the line and what was expected there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
        // What no runtime could answer: texts longer than their records hold,
        // text that is not UTF-8 or has no form in the texts a caller reads.
        {"port name longer than 63 bytes", "[Port " + std::string(64, 'P') + "]\nNumber=1\n", 1, "at most 63 bytes"},
        {"description longer than 255 bytes", "[Runtime]\nInfo=" + std::string(256, 'i') + "\n", 2,
         "at most 255 bytes"},
        {"server name longer than 255 bytes", "[Server " + std::string(256, 'S') + "]\n", 1, "at most 255 bytes"},
        {"server description longer than 255 bytes", "[Server S]\nDescription=" + std::string(256, 'd') + "\n", 2,
         "at most 255 bytes"},
        {"cluster name longer than 199 bytes", "[Server S]\nCluster1=" + std::string(200, 'c') + ", 1, 2, 3\n", 2,
         "at most 199 bytes"},
        {"user name longer than 247 bytes", "[Server S]\nCluster1=A, 1, 2, 3\nUsers1=" + std::string(248, 'u') + "\n",
         3, "at most 247 bytes"},
        {"port name with a byte that is not UTF-8", "[Port U\xFF]\nNumber=1\n", 1, "UTF-8"},
        {"cluster name with a character beyond U+FFFF", "[Server S]\nCluster1=Key\xF0\x9F\x94\x91, 1, 2, 3\n", 2,
         "U+FFFF"},
        {"overlong UTF-8", "[Runtime]\nInfo=a\xC0\xAF\n", 2, "UTF-8"},
        {"UTF-8 of a surrogate", "[Runtime]\nInfo=a\xED\xA0\x80\n", 2, "UTF-8"},
        {"UTF-8 cut short", "[Port U\xE2\x82]\nNumber=1\n", 1, "UTF-8"},
        {"NUL in a server name", std::string("[Server S\0X]\n", 13), 1, "NUL"},
        // A number is one name however it is spelt.
        {"Entry01 beside Entry1", kBox + "Entry1=1,2\nEntry01=1,3\n", 7, "given twice (first on line 6, as Entry1)"},
        {"Users01 beside Users1", "[Server S]\nCluster1=A, 1, 2, 3\nUsers1=x\nUsers01=y\n", 4,
         "given twice (first on line 3, as Users1)"},
        {"Page0 beside Page00", kBox + "Page00=" + std::string(16, '0') + "," + std::string(64, '0') + "\nPage0=x\n", 7,
         "given twice (first on line 6, as Page00)"},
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

// Counts past the bits of the record field that carries them: the box
// list's cBox, the entry table's cEntry, the configuration's usExtMemSize
// are 16 bits. Up to 65535 is a key a runtime could have.
TEST(KeyFile, ACountPastItsFieldIsRefusedAndTheLargestIsAccepted) {
    const std::string page = "=0102030405060708, " + std::string(64, '0') + "\n";
    struct Case {
        const char* what;
        std::string (*item)(int n);  // line n + 1 of the items (from 1)
        std::string head;            // the lines before the items
        const char* expected;
    } cases[] = {
        {"entries of a box", [](int n) { return "Entry" + std::to_string(n) + "=1," + std::to_string(n) + "\n"; },
         kBox, "at most 65535 entries"},
        {"pages of a box",
         [](int n) { return "Page" + std::to_string(n - 1) + "=0102030405060708, " + std::string(64, '0') + "\n"; },
         kBox, "at most 65535 pages"},
        {"boxes on a port", [](int n) { return "[Box B" + std::to_string(n) + "]\nPort=USB\nSerial=" + std::to_string(n) + "\n"; },
         kPort, "at most 65535 boxes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.head;
        for (int n = 1; n <= 65535; ++n) text += c.item(n);
        tzsim::KeySet keys;
        std::string error;
        EXPECT_TRUE(Load(text, keys, error)) << error;
        EXPECT_FALSE(Load(text + c.item(65536), keys, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(KeyFile, TheLongestTextsAndNamesThatFitAreAccepted) {
    tzsim::KeySet keys;
    std::string error;
    const std::string port = std::string(61, 'P') + "\xC3\xBC";  // 63 bytes
    ASSERT_TRUE(Load("[Runtime]\nInfo=" + std::string(252, 'i') + "\xE2\x82\xAC\n[Port " + port +
                         "]\nNumber=1\n[Server " + std::string(255, 'S') + "]\nDescription=" + std::string(255, 'd') +
                         "\nCluster1=" + std::string(199, 'c') + ", 1, 2, 3\nUsers1=" + std::string(247, 'u') + "\n",
                     keys, error))
        << error;
    EXPECT_EQ(keys.info.size(), 255u);
    EXPECT_EQ(keys.ports.at(0).name, port);
    EXPECT_EQ(keys.servers.at(0).clusters.at(0).users.at(0).size(), 247u);
}

TEST(KeyFile, ANumberWithLeadingZerosIsThatNumber) {
    tzsim::KeySet keys;
    std::string error;
    ASSERT_TRUE(Load(kBox + "Entry01=1,2\nEntry2=1,3\n[Server S]\nCluster001=A, 1, 2, 3\nUsers0001=x\n", keys, error))
        << error;
    ASSERT_EQ(keys.boxes.at(0).entries.size(), 2u);
    EXPECT_EQ(keys.boxes[0].entries[1].ulUserCode, 3u);
    EXPECT_EQ(keys.servers.at(0).clusters.at(0).users, std::vector<std::string>{"x"});
}

// An error line is printed: control characters are escaped, a long text
// is cut.
TEST(KeyFile, AnErrorLineIsOneShortLineOfPrintableText) {
    struct Case {
        const char* what;
        std::string text;
        const char* shown;  // a part of the message
    } cases[] = {
        {"CR in a value name", kPort + "Fl\rags=1\n", "Fl\\rags"},
        {"control character in a section title", "[Port U\x01]\nNumber=x\n", "[Port U\\x01] Number"},
        {"1 MB line without =", kPort + std::string(1 << 20, 'x') + "\n", "xxx..."},
        {"long section title", "[Boxes" + std::string(1 << 20, 'x') + "]\n", "xxx..."},
        {"byte that is not UTF-8 in a wrong value", kPort + "Flags=1\xFF\n", "1\\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tzsim::KeySet keys;
        std::string error;
        EXPECT_FALSE(Load(c.text, keys, error));
        EXPECT_NE(error.find(c.shown), std::string::npos) << error.substr(0, 400);
        EXPECT_LT(error.size(), 300u) << error.substr(0, 400);
        for (char ch : error) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << error;
    }
}

// What is not a regular file of a sane size is refused before it is read:
// a folder, a device that never ends, a file past 64 MiB.
TEST(KeyFile, AFileThatIsNoKeyFileIsRefusedWithItsReason) {
    const std::string folder = "key_file_test_folder", large = "key_file_test_large.ini";
    std::filesystem::create_directories(folder);
    std::ofstream(large, std::ios::binary) << "[Runtime]\n";
    std::filesystem::resize_file(large, (64u << 20) + 1);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder, "cannot be read (a folder"},
        {large, "cannot be read (larger than 64 MiB"},
        {"/dev/zero", "cannot be read ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        tzsim::KeySet keys;
        std::string error;
        EXPECT_FALSE(tzsim::LoadKeyFile(c.path, keys, error));
        EXPECT_EQ(error.rfind(c.path + ": " + c.reason, 0), 0u) << error;
    }
    std::filesystem::remove(large);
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
