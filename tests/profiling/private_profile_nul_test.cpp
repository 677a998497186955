// The private-profile engine reads a NUL byte as the end of the text of its
// line: what follows it up to the line end is neither a value, a name nor a
// new line. A rewrite keeps such a line's bytes as they were.
#include <string>

#include <gtest/gtest.h>

#include "base/private_profile.h"
#include "profiling_fixture.h"

using mvb_test::EngineValue;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;
using namespace std::string_literals;

namespace {

// The buffer of a list call up to and including its closing NUL.
std::string List(const char* section, const std::string& path, bool lines) {
    char buffer[200];
    const std::uint32_t n = lines ? mvb::IniGetSection(section, buffer, sizeof buffer, path.c_str())
                                  : mvb::IniGetString(section, nullptr, "", buffer, sizeof buffer, path.c_str());
    return std::string(buffer, n + 1);
}

struct ReadCase {
    const char* name;
    std::string file;
    std::string value;      // of S/k
    std::string keys;       // names of S
    std::string lines;      // lines of S
    std::string sections;   // the section names
};

TEST(PrivateProfileNul, ANulEndsTheTextOfItsLine) {
    const ReadCase cases[] = {
        {"value", "[S]\r\nk=v\0w\r\nx=1\r\n"s, "v", "k\0x\0"s, "k=v\0x=1\0"s, "S\0"s},
        {"line", "[S]\r\nabc\0def\r\nk=1\r\n"s, "1", "k\0"s, "abc\0k=1\0"s, "S\0"s},
        {"last byte", "[S]\r\nk=v\r\n\0"s, "v", "k\0"s, "k=v\0"s, "S\0"s},
        {"last byte, no line end", "[S]\r\nk=v\0"s, "v", "k\0"s, "k=v\0"s, "S\0"s},
        {"before the header", "\0\r\n[S]\r\nk=v\r\n"s, "v", "k\0"s, "k=v\0"s, "S\0"s},
        {"hides a header", "[S]\r\nk=1\0[T]\r\nt=2\r\n"s, "1", "k\0t\0"s, "k=1\0t=2\0"s, "S\0"s},
        {"after a header", "[S]\0[T]\r\nk=3\r\n"s, "3", "k\0"s, "k=3\0"s, "S\0"s},
        {"a name cut before its =", "[S]\r\nab\0c=1\r\nk=2\r\n"s, "2", "k\0"s, "ab\0k=2\0"s, "S\0"s},
        {"an empty value", "[S]\r\nk=\0v\r\n"s, "", "k\0"s, "k=\0"s, "S\0"s},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.Path("zero.ini");
        WriteBytes(path, c.file);
        EXPECT_EQ(EngineValue("S", "k", path), c.value);
        EXPECT_EQ(List("S", path, false), c.keys + '\0');
        EXPECT_EQ(List("S", path, true), c.lines + '\0');
        EXPECT_EQ(List(nullptr, path, false), c.sections + '\0');
    }
}

struct WriteCase {
    const char* name;
    std::string file;
    const char* key;
    const char* value;
    std::string written;
};

TEST(PrivateProfileNul, ARewriteKeepsTheLinesItDidNotChange) {
    const WriteCase cases[] = {
        {"a value after its NUL", "[S]\r\nk=v\0w\r\n"s, "j", "1", "[S]\r\nk=v\0w\r\nj=1\r\n"s},
        {"a line after its NUL", "[S]\r\nabc\0def\r\n"s, "j", "1", "[S]\r\nabc\0def\r\nj=1\r\n"s},
        {"before the first section", "\0\r\n[S]\r\nk=v\r\n"s, "j", "1", "\0\r\n[S]\r\nk=v\r\nj=1\r\n"s},
        {"a header", "[S]\0x\r\nk=v\r\n"s, "j", "1", "[S]\0x\r\nk=v\r\nj=1\r\n"s},
        {"the last byte", "[S]\r\nk=v\r\n\0"s, "j", "1", "[S]\r\nk=v\r\n\0\r\nj=1\r\n"s},
        {"the written value's line", "[S]\r\nk=v\0w\r\nx=1\r\n"s, "k", "new", "[S]\r\nk=new\r\nx=1\r\n"s},
        {"the deleted value's line", "[S]\r\nk=v\0w\r\nx=1\r\n"s, "k", nullptr, "[S]\r\nx=1\r\n"s},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.Path("zero.ini");
        WriteBytes(path, c.file);
        EXPECT_TRUE(mvb::IniWriteString("S", c.key, c.value, path.c_str()));
        EXPECT_EQ(ReadBytes(path), c.written);
    }
}

}  // namespace
