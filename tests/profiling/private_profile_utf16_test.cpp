// The private-profile engine reads a UTF-16 file, with its mark or without
// one (told by the same statistics as the store), as its ANSI text, and a
// write keeps it UTF-16: the lines it did not change keep the bytes they were
// read from, characters without an ANSI form included, and the mark stays as
// it was. It used to read such a file as ANSI and a write broke every line.
#include <string>

#include <gtest/gtest.h>

#include "base/private_profile.h"
#include "profiling_fixture.h"

using mvb_test::EngineValue;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

enum class Form { LeMark, BeMark, Le, Be };

std::string Bytes(const std::u16string& text, Form form) {
    const bool big = form == Form::BeMark || form == Form::Be;
    std::string out;
    if (form == Form::LeMark) out = "\xFF\xFE";
    if (form == Form::BeMark) out = "\xFE\xFF";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += big ? high : low;
        out += big ? low : high;
    }
    return out;
}

struct Utf16Case {
    const char* what;
    std::u16string file;
    const char* section;
    const char* key;
    const char* value;        // the ANSI text read
    std::u16string written;   // after [Other] n=1 was written
};

TEST(PrivateProfileUtf16, ReadsItsTextAndAWriteKeepsEveryLineInUtf16) {
    const Utf16Case cases[] = {
        {"a # comment first", u"# comment\n[S]\nk=v\n", "S", "k", "v",
         u"# comment\r\n[S]\r\nk=v\r\n[Other]\r\nn=1\r\n"},
        // 名前=値 first, 鍵=二 later: names without an ANSI form
        {"a CJK name first", u"\u540D\u524D=\u5024\n[S]\nk = v \n\u9375=\u4E8C\n", "S", "k", "v",
         u"\u540D\u524D=\u5024\r\n[S]\r\nk=v\r\n\u9375=\u4E8C\r\n[Other]\r\nn=1\r\n"},
        // U+0D0A and U+0A0A: units of CR and LF bytes that are characters
        {"values U+0D0A and U+0A0A", u"[S]\r\nk=\u0D0A\r\nj=\u0A0A\r\nm=1\r\n", "S", "m", "1",
         u"[S]\r\nk=\u0D0A\r\nj=\u0A0A\r\nm=1\r\n[Other]\r\nn=1\r\n"},
    };
    for (const Utf16Case& c : cases)
        for (Form form : {Form::LeMark, Form::BeMark, Form::Le, Form::Be}) {
            SCOPED_TRACE(std::string(c.what) + ", form " + std::to_string(static_cast<int>(form)));
            TempFolder dir;
            const std::string path = dir.Path("utf16.ini");
            WriteBytes(path, Bytes(c.file, form));
            EXPECT_EQ(EngineValue(c.section, c.key, path), c.value);
            ASSERT_TRUE(mvb::IniWriteString("Other", "n", "1", path.c_str()));
            EXPECT_EQ(ReadBytes(path), Bytes(c.written, form));
            EXPECT_EQ(EngineValue(c.section, c.key, path), c.value);
        }
}

// A changed line is written from its new ANSI text, in the file's encoding.
TEST(PrivateProfileUtf16, AChangedLineIsEncodedInTheFilesOrder) {
    for (Form form : {Form::LeMark, Form::BeMark, Form::Le, Form::Be}) {
        SCOPED_TRACE(static_cast<int>(form));
        TempFolder dir;
        const std::string path = dir.Path("utf16.ini");
        WriteBytes(path, Bytes(u"[S]\nk=\u03B1\nj=\u4E0A\n", form));
        ASSERT_TRUE(mvb::IniWriteString("S", "k", "caf\xE9", path.c_str()));
        EXPECT_EQ(ReadBytes(path), Bytes(u"[S]\r\nk=caf\u00E9\r\nj=\u4E0A\r\n", form));
        ASSERT_TRUE(mvb::IniWriteString("S", "j", nullptr, path.c_str()));
        EXPECT_EQ(ReadBytes(path), Bytes(u"[S]\r\nk=caf\u00E9\r\n", form));
    }
}

}  // namespace
