#include "base/string.h"

#include "base/os/codepage.h"
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mvb::String;
using mvb::WideChar;
using mvb::WideString;

WideString Wide(std::initializer_list<unsigned> units) {
    WideString text;
    for (unsigned unit : units) text += static_cast<WideChar>(unit);
    return text;
}

TEST(StringBase, NullPointerMakesTheEmptyString) {
    const char* none = nullptr;
    String text(none);
    EXPECT_TRUE(text.empty());
    text = "abc";
    text = none;
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(String(none, 4), "");
    EXPECT_EQ(*String("x").c_str(), 'x');
    EXPECT_EQ(String("abc").substr(1), "bc");
}

TEST(StringBase, WideTextHoldsUtf16Units) {
    static_assert(sizeof(WideChar) == 2, "wide text is UTF-16 on every platform");
    const WideString wide = Wide({0xD83D, 0xDE00});
    EXPECT_EQ(wide.size(), 2u);
}

TEST(StringBase, ConstantStrings) {
    EXPECT_EQ(mvb::EmptyString(), "");
    EXPECT_EQ(mvb::LineEnd(), "\r\n");
    EXPECT_EQ(mvb::PathSeparator(), "\\");
    EXPECT_EQ(mvb::PathSeparators(), "\\/");
    EXPECT_EQ(&mvb::EmptyString(), &mvb::EmptyString());
}

struct CompareCase {
    const char* a;
    const char* b;
    int sign;
};

class CompareNoCaseTest : public ::testing::TestWithParam<CompareCase> {};

int Sign(int value) { return (value > 0) - (value < 0); }

TEST_P(CompareNoCaseTest, ComparesUpperCasedBytes) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(Sign(mvb::CompareNoCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(mvb::CompareNoCase(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareNoCaseTest,
                         ::testing::Values(CompareCase{"abc", "ABD", -1},
                                           CompareCase{"ab", "AB", 0},
                                           CompareCase{"", "", 0},
                                           CompareCase{"", "a", -1},
                                           CompareCase{"a[", "A_", -1},  // '[' is below '_', 'a' upper-cased
                                           CompareCase{"\xE9t\xE9", "\xC9T\xC9", 0},  // e acute
                                           CompareCase{"\x9A\x9C\x9E", "\x8A\x8C\x8E", 0},  // s caron, oe, z caron
                                           CompareCase{"\xFF", "\x9F", 0},  // y diaeresis
                                           CompareCase{"\xF7", "\xD7", 1},  // division and multiplication signs stay
                                           CompareCase{"\xDF", "\xFF", 1},  // sharp s stays; y diaeresis is 9F
                                           CompareCase{"\x80", "a", 1}));  // bytes compare unsigned

TEST(CompareNoCase, PrefixSortsFirstWithMinusOne) {
    EXPECT_EQ(mvb::CompareNoCase("ab", "abc"), -1);
    EXPECT_EQ(mvb::CompareNoCase("ABC", "ab"), 1);
}

TEST(FromWide, ConvertsIntoTheAnsiCodePage) {
    EXPECT_EQ(mvb::FromWide(Wide({'A', 0x20AC, 0xE9, 0x4E2D})), "A\x80\xE9?");
    EXPECT_EQ(mvb::FromWide(WideString()), "");
    EXPECT_EQ(mvb::FromWide(nullptr, 3), "");
    const WideString text = Wide({'a', 'b', 'c'});
    EXPECT_EQ(mvb::FromWide(text.data(), 2), "ab");
    EXPECT_EQ(mvb::FromWide(text.data(), 0), "");
    // Each unit of a surrogate pair counts as one character without a byte.
    EXPECT_EQ(mvb::FromWide(Wide({'x', 0xD83D, 0xDE00})), "x??");
    // The text ends at its first zero character.
    EXPECT_EQ(mvb::FromWide(Wide({'a', 0, 'b'})), "a");
}

TEST(FromWide, JoinsCombiningMarksWherePrecomposedCharactersExist) {
    EXPECT_EQ(mvb::FromWide(Wide({'e', 0x301, 'S', 0x30C, 'n', 0x303})), "\xE9\x8A\xF1");
    EXPECT_EQ(mvb::FromWide(Wide({'y', 0x308, 'Y', 0x308, 'c', 0x327})), "\xFF\x9F\xE7");
}

// UTF-8 form of UTF-16 text without surrogates.
std::string Utf8Of(const WideString& wide) {
    std::string bytes;
    for (WideChar unit : wide) {
        const unsigned c = unit;
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

struct AnsiCase {
    const char* what;
    WideString wide;
    std::string ansi;
};

// A character the ANSI code page lacks becomes its default character, never
// a look-alike: fullwidth dots and backslashes must not reach a file or
// registry name as "..\". The same table holds for the wide and the UTF-8
// conversion, on Windows (the system converter) and on POSIX.
TEST(AnsiCodePage, CharactersItLacksBecomeTheDefaultCharacterNotALookAlike) {
    const AnsiCase cases[] = {
        {"A with macron", Wide({0x100}), "?"},
        {"infinity", Wide({0x221E}), "?"},
        {"dotless i", Wide({0x131}), "?"},
        {"fullwidth A", Wide({0xFF21}), "?"},
        {"fullwidth reverse solidus", Wide({0xFF3C}), "?"},
        {"fullwidth solidus", Wide({0xFF0F}), "?"},
        {"fullwidth full stop", Wide({0xFF0E}), "?"},
        {"fullwidth quotation mark", Wide({0xFF02}), "?"},
        {"division slash", Wide({0x2215}), "?"},
        {"fullwidth path", Wide({0xFF0E, 0xFF0E, 0xFF3C, 'x'}), "???x"},
        {"characters of the code page", Wide({'a', 0xE9, 0x20AC, 0x2013, 0x153}), "a\xE9\x80\x96\x9C"},
    };
    for (const AnsiCase& c : cases) {
        EXPECT_EQ(mvb::FromWide(c.wide), c.ansi) << c.what;
        EXPECT_EQ(mvb::FromUtf8(mvb::Utf8(Utf8Of(c.wide).data(), Utf8Of(c.wide).size())), c.ansi) << c.what;
    }
}

// Every byte of the ANSI code page survives the way to UTF-16 and back; the
// bytes 80 to 9F are the Windows-1252 characters (or, for the five unused
// ones, the C1 controls of the same number).
TEST(AnsiCodePage, EveryByteRoundTrips) {
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    WideChar units[256] = {};
    ASSERT_EQ(mvb::os::AnsiToWide(bytes, 256, units, 256), 256u);
    EXPECT_EQ(units[0x80], 0x20AC);
    EXPECT_EQ(units[0x81], 0x0081);
    EXPECT_EQ(units[0x8A], 0x0160);
    EXPECT_EQ(units[0x9F], 0x0178);
    EXPECT_EQ(units[0xE9], 0x00E9);
    EXPECT_EQ(mvb::os::AnsiToWide(bytes, 256, nullptr, 0), 256u);
    char back[256] = {};
    ASSERT_EQ(mvb::os::WideToAnsi(units, 256, false, back, 256), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(back[i]), i) << i;
    // Too small a buffer is a failure, as with the Windows call.
    EXPECT_EQ(mvb::os::WideToAnsi(units, 256, false, back, 10), 0u);
}

std::size_t FailingConversion(const WideChar*, std::size_t, bool, char*, std::size_t) { return 0; }

TEST(FromWide, FailedConversionGivesOneQuestionMarkPerCharacter) {
    const WideString text = Wide({'a', 0xE9, 0xD83D, 0xDE00});
    EXPECT_EQ(mvb::detail::FromWideWith(text.data(), text.size(), FailingConversion), "????");
    EXPECT_EQ(mvb::detail::FromWideWith(text.data(), 0, FailingConversion), "");
}

std::vector<String> Tokens(const String& text, const String& separators) {
    mvb::StringTokenizer tokenizer(text, separators);
    std::vector<String> tokens;
    while (!tokenizer.Done()) tokens.push_back(tokenizer.Next());
    return tokens;
}

TEST(StringTokenizer, EachSeparatorEndsOneToken) {
    using List = std::vector<String>;
    EXPECT_EQ(Tokens("a\\\\b", "\\"), (List{"a", "", "b"}));
    EXPECT_EQ(Tokens("\\a", "\\"), (List{"", "a"}));
    EXPECT_EQ(Tokens("a\\", "\\"), (List{"a"}));
    EXPECT_EQ(Tokens("C:\\a/b", "\\/"), (List{"C:", "a", "b"}));
    EXPECT_EQ(Tokens("a,b", ""), (List{"a,b"}));
    EXPECT_EQ(Tokens("abc", ","), (List{"abc"}));
    EXPECT_EQ(Tokens("", ","), (List{}));
}

TEST(StringTokenizer, NextAfterTheEndGivesEmptyTokens) {
    mvb::StringTokenizer tokenizer("x", ",");
    EXPECT_FALSE(tokenizer.Done());
    EXPECT_EQ(tokenizer.Next(), "x");
    EXPECT_TRUE(tokenizer.Done());
    EXPECT_EQ(tokenizer.Next(), "");
}

}  // namespace
