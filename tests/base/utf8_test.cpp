#include "base/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/os/platform.h"

namespace {

using mvb::String;
using mvb::Utf8;
using mvb::WideString;

const auto& WideConverter() { return mvb::Utf8Conversion<Utf8, WideString>::Instance(); }
const auto& NarrowConverter() { return mvb::Utf8Conversion<Utf8, String>::Instance(); }

// Widens the units to plain numbers so that they compare directly with the lists in the table.
std::vector<unsigned> Units(const WideString& text) { return std::vector<unsigned>(text.begin(), text.end()); }

WideString Wide(std::initializer_list<unsigned> units) {
    WideString text;
    for (unsigned unit : units) text += static_cast<mvb::WideChar>(unit);
    return text;
}

TEST(Utf8, AssignStopsAtTheFirstZeroByte) {
    Utf8 text;
    // The length covers three bytes, but the zero at index 1 ends the text, so one remains.
    text.Assign("a\0b", 3);
    EXPECT_EQ(text.Length(), 1u);
    EXPECT_STREQ(text.CStr(), "a");
    // The length also cuts: the source goes on with c, yet CStr must end after two bytes.
    text.Assign("abc", 2);
    EXPECT_EQ(text.Length(), 2u);
    EXPECT_STREQ(text.CStr(), "ab");
    text.Assign(nullptr, 5);
    EXPECT_EQ(text.Length(), 0u);
    EXPECT_STREQ(text.CStr(), "");
    text.Assign("\0x", 2);
    EXPECT_EQ(text.Length(), 0u);
    text.Assign("abc", 3);
    // The source lies inside the object's own text, so Assign must not destroy it before it has
    // been copied.
    text.Assign(text.CStr() + 1, text.Length() - 1);
    EXPECT_STREQ(text.CStr(), "bc");
}

TEST(Utf8, EmptySourceGivesNothing) {
    // Both targets start filled, which shows that an empty source clears them and does not leave
    // the old text.
    WideString wide = Wide({'x'});
    String narrow = "x";
    EXPECT_EQ(WideConverter().Convert(Utf8(), wide), 0u);
    EXPECT_EQ(NarrowConverter().Convert(Utf8(), narrow), 0u);
    EXPECT_TRUE(wide.empty());
    EXPECT_TRUE(narrow.empty());
}

TEST(Utf8, SharedConvertersAreOneInstanceEach) {
    EXPECT_EQ(&WideConverter(), &WideConverter());
    EXPECT_EQ(&NarrowConverter(), &NarrowConverter());
}

struct DecodeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string bytes;
    std::vector<unsigned> units;
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The same table passes on Windows, where the system decoder runs, and on
// POSIX, where the library's own decoder does.
TEST_P(Utf8DecodeTest, DecodesLikeTheSystemDecoder) {
    const DecodeCase& c = GetParam();
    WideString wide;
    // The count is in UTF-16 units, not characters: the emoji row gives 2 for one character.
    const std::size_t count =
        WideConverter().Convert(Utf8(c.bytes.data(), c.bytes.size()), wide);
    EXPECT_EQ(Units(wide), c.units);
    EXPECT_EQ(count, c.units.size());
}

constexpr unsigned R = 0xFFFD;

// A sequence cut short by the end of the text, with a byte that cannot
// continue it: the library's decoder keeps that byte, as it does inside the
// text (BadSecondByte). Wine's system decoder drops it with the sequence;
// the Windows build, which runs under Wine here, shows that.
const std::vector<unsigned> kAsciiAfterShortEnd =
    mvb::os::kWindows ? std::vector<unsigned>{R} : std::vector<unsigned>{R, 0x41};

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8DecodeTest,
    ::testing::Values(DecodeCase{"AsciiAndEuro", "\x41\xE2\x82\xAC", {0x41, 0x20AC}},
                      DecodeCase{"TwoBytes", "\xC3\xA9", {0xE9}},
                      DecodeCase{"Emoji", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
                      DecodeCase{"Highest", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
                      DecodeCase{"ByteOrderMark", "\xEF\xBB\xBF\x41", {0xFEFF, 0x41}},
                      DecodeCase{"Nonchar", "\xEF\xBF\xBF", {0xFFFF}},
                      DecodeCase{"BadSecondByte", "\xC3\x28", {R, 0x28}},
                      DecodeCase{"StrayContinuation", "\x80", {R}},
                      DecodeCase{"StrayBeforeAscii", "\xBF\x41", {R, 0x41}},
                      DecodeCase{"OverlongTwo", "\xC0\xAF", {R, R}},
                      DecodeCase{"OverlongThree", "\xE0\x80\xAF", {R, R}},
                      DecodeCase{"OverlongFour", "\xF0\x80\x80\xAF", {R, R, R}},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", {R, R}},
                      DecodeCase{"AboveMaximum", "\xF4\x90\x80\x80", {R, R, R}},
                      DecodeCase{"LeadF5", "\xF5\x80", {R, R}},
                      DecodeCase{"LeadFE", "\xFE\xFF", {R, R}},
                      DecodeCase{"TruncatedAtEnd", "\xE2\x82", {R}},
                      DecodeCase{"TruncatedFourAtEnd", "\x41\xF0\x9F\x98", {0x41, R}},
                      DecodeCase{"TruncatedBeforeAscii", "\xE2\x82\x41", {R, 0x41}},
                      DecodeCase{"TruncatedBeforeLead", "\xE2\xC3\xA9", {R, 0xE9}},
                      DecodeCase{"LastSurrogateSafe", "\xED\x9F\xBF", {0xD7FF}},
                      DecodeCase{"TruncatedAtEndKeepsAscii", "\xF0\x9F\x41", kAsciiAfterShortEnd},
                      DecodeCase{"ShortAtEndKeepsAscii", "\xE2\x41", kAsciiAfterShortEnd},
                      DecodeCase{"OverlongTruncatedAtEnd", "\xF0\x80\x80", {R}},
                      DecodeCase{"OverlongThreeAtEnd", "\x41\xE0\x80", {0x41, R}},
                      DecodeCase{"TruncatedThreeInside", "\xE2\x82\x41\x42", {R, 0x41, 0x42}},
                      DecodeCase{"TruncatedFourInside", "\xF0\x9F\x98\x41\x42", {R, 0x41, 0x42}},
                      DecodeCase{"TruncatedFourAfterTwo", "\xF0\x9F\x41\x42", {R, 0x41, 0x42}},
                      DecodeCase{"LoneLeadAtEnd", "\xC2", {R}},
                      DecodeCase{"LeadBeforeAscii", "\xC2\x41", {R, 0x41}},
                      DecodeCase{"OverlongStartIsTwoBytes", "\xE0\x80\x41\x42\x43", {R, 0x41, 0x42, 0x43}},
                      DecodeCase{"TooHighStartIsTwoBytes", "\xF4\x90\x41\x42", {R, 0x41, 0x42}},
                      DecodeCase{"FourByteLeadBeforeAscii", "\xF0\x41\x42\x43", {R, 0x41, 0x42, 0x43}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Utf8, NarrowTextIsInTheAnsiCodePage) {
    const Utf8 euro("\x41\xE2\x82\xAC", 4);
    String narrow;
    EXPECT_EQ(NarrowConverter().Convert(euro, narrow), 2u);
    EXPECT_EQ(narrow, "\x41\x80");
    // The three characters are U+00E9, U+0161 and U+201C; the last two have other numbers in the
    // code page, 9A and 93.
    EXPECT_EQ(mvb::FromUtf8<String>(Utf8("\xC3\xA9\xC5\xA1\xE2\x80\x9C", 7)), "\xE9\x9A\x93");
    // The three bytes form one character that the code page lacks, so a single question mark
    // replaces them.
    EXPECT_EQ(mvb::FromUtf8<String>(Utf8("a\xE4\xB8\xADz", 5)), "a?z");
    // C3 decodes to the replacement character, which has no ANSI byte either and so ends as a
    // question mark; 28 is the bracket.
    EXPECT_EQ(mvb::FromUtf8(Utf8("\xC3\x28", 2)), "?(");
    EXPECT_EQ(Units(mvb::FromUtf8<WideString>(euro)), (std::vector<unsigned>{0x41, 0x20AC}));
}

// Long texts converted a part at a time give what the conversion of the
// whole text gives, also where a part would end inside a sequence, a
// surrogate pair or before a combining mark, and behind text already there.
TEST(Utf8, AppendingAPartAtATimeGivesTheConversionOfTheWholeText) {
    const std::vector<std::pair<std::string, std::u16string>> pieces = {
        {"a", u"a"},
        {"\r\n", u"\r\n"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"e\xCC\x81", u"e\u0301"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xE4\xB8\x8A", u"\u4E0A"},
        {"\xFF", std::u16string(1, char16_t(0xDC00))}};
    std::mt19937 random(5);
    std::string utf8;
    std::u16string utf16;
    while (utf16.size() < 200000) {
        // Long stretches without ASCII, so that parts grow past their size.
        const auto& piece = pieces[random() % pieces.size()];
        const int repeat = random() % 8 == 0 ? 20000 : 1 + random() % 4;
        for (int i = 0; i < repeat; ++i) {
            utf8 += piece.first;
            utf16 += piece.second;
        }
    }
    String out = "before ";
    mvb::AppendAnsiOfUtf8(utf8.data(), utf8.size(), out);
    EXPECT_EQ(out, "before " + mvb::FromUtf8(Utf8(utf8.data(), utf8.size())));

    const WideString wide(utf16.begin(), utf16.end());
    const String whole = mvb::FromWide(wide.data(), wide.size());
    for (bool bigEndian : {false, true}) {
        std::string bytes;
        for (char16_t u : utf16) {
            bytes += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
            bytes += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
        }
        out = "before ";
        mvb::AppendAnsiOfUtf16(reinterpret_cast<const unsigned char*>(bytes.data()), utf16.size(), bigEndian, out);
        EXPECT_EQ(out, "before " + whole) << bigEndian;
    }
    EXPECT_EQ(mvb::AnsiFromUtf16Le(reinterpret_cast<const unsigned char*>("a\0\0\0b\0"), 3), "a");
}

}  // namespace
