/*
 * Feeds short texts to the scanner and compares the result, the cursor offset and, on failure, the
 * code and arguments of the exception. Tables of named cases cover keywords and string tokens,
 * while HookedParsing overrides the string hooks to show when they are asked and what their
 * answers do. The later tests run a series of calls on one scanner, where the cursor and the
 * stored token end carry over from call to call. The scanner works on the caller's own characters,
 * so each text must stay alive and unchanged while offsets are taken.
 */
#include "base/parsing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using mvb::Parsing;

// The offset of the cursor in the text.
std::ptrdiff_t CursorAt(const Parsing& parser, const std::string& text) { return parser.Cursor() - text.c_str(); }

// ------------------------------------------------------------ ReadKeyword

struct KeywordCase {
    const char* name;
    // Entries separated by tabs. An empty entry inside the list ends it, but a leading one only
    // takes up a number.
    const char* list;
    std::string text;
    // As the cases show, 0x1 skips blanks before and after the word, 0x800 accepts whole entries
    // only and 0x400 lets digits belong to a word.
    std::uint32_t flags;
    // The number of the matching entry, counted from 1; 0 when no word starts at the cursor, -1
    // when the word fits no entry.
    std::int32_t result;
    // Past the word after a match, but back at its first letter after -1. Blanks skipped before
    // the word stay skipped: "  xyz" ends at 2.
    std::ptrdiff_t cursor;
};

const std::string kLetters40(40, 'q');
// Differs from forty q's only at its 33rd character. Words are compared on 32 characters, so
// kLetters40 matches it, and the cursor still passes all 40 letters.
const std::string kEntry33 = std::string(32, 'q') + "z";

// Makes googletest print the case name on a failure instead of the raw bytes of the struct.
void PrintTo(const KeywordCase& c, std::ostream* os) { *os << c.name; }

class ReadKeywordTest : public testing::TestWithParam<KeywordCase> {};

TEST_P(ReadKeywordTest, ReadsEntryAndMovesCursor) {
    const KeywordCase& c = GetParam();
    Parsing parser;
    parser.SetText(c.text.c_str());
    EXPECT_EQ(parser.ReadKeyword(c.list, c.flags), c.result);
    EXPECT_EQ(CursorAt(parser, c.text), c.cursor);
}

// "ab12" shows how the flags work together: with 0x800 alone the word ends before the digit, so
// "ab" matches entry 1 and the cursor stops at 2; adding 0x400 makes the word "ab12", entry 2,
// cursor 4. In "  op  ," the blanks on both sides are skipped, 2 + 2 + 2 = 6, which leaves the
// cursor on the comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadKeywordTest,
    testing::Values(
        KeywordCase{"WholeEntryOnly", "set\tsetup", "set", 0x800, 1, 3},
        KeywordCase{"AbbreviationInUpperCase", "open\tclose", "CL", 0, 2, 2},
        KeywordCase{"AbbreviationBeforeComma", "open\tclose", "cl,x", 0, 2, 2},
        KeywordCase{"BlanksSkippedAroundWord", "open\tclose", "  op  ,", 0x1, 1, 6},
        KeywordCase{"BlanksNotSkippedWithoutFlag", "open\tclose", " op", 0, 0, 0},
        KeywordCase{"UnknownWordPutsCursorBack", "open\tclose", "xyz", 0, -1, 0},
        KeywordCase{"UnknownWordAfterBlanks", "open\tclose", "  xyz", 0x1, -1, 2},
        KeywordCase{"NoWordAtComma", "open\tclose", ",open", 0, 0, 0},
        KeywordCase{"EmptyText", "open\tclose", "", 0x1, 0, 0},
        KeywordCase{"WordLongerThanEntry", "open\tclose", "opener", 0, -1, 0},
        KeywordCase{"FortyLettersComparedOnThirtyTwo", kEntry33.c_str(), kLetters40, 0, 1, 40},
        KeywordCase{"DigitsEndWordsByDefault", "ab\tab12", "ab12", 0x800, 1, 2},
        KeywordCase{"DigitsBelongToWordsWithFlag", "ab\tab12", "ab12", 0x800 | 0x400, 2, 4},
        KeywordCase{"EmptyEntryEndsList", "one\t\ttwo", "two", 0, -1, 0},
        KeywordCase{"LeadingEmptyEntryIsCounted", "\tone\ttwo", "two", 0, 3, 3},
        KeywordCase{"NullList", nullptr, "two", 0, -1, 0},
        KeywordCase{"HighBytesAreNoLetters", "ab", "ab\xC4x", 0, 1, 2}),
    [](const testing::TestParamInfo<KeywordCase>& info) { return std::string(info.param.name); });

// Without 0x800 an exact match gets no preference: "set" equals the first entry but also
// abbreviates "setup", so even the full word throws.
TEST(ReadKeyword, AbbreviationOfTwoEntriesIsAmbiguous) {
    for (const char* text : {"set", "se", "SET up"}) {
        SCOPED_TRACE(text);
        Parsing parser;
        parser.SetText(text);
        try {
            parser.ReadKeyword("set\tsetup", 0);
            FAIL() << "no exception";
        } catch (const mvb::Exception& e) {
            EXPECT_EQ(e.Code(), 2025);
            // The word as written, up to the next blank.
            EXPECT_EQ(e.Arg1(), std::string(text).substr(0, std::string(text).find(' ')));
        }
    }
}

// ------------------------------------------------------------------ Expect

struct ExpectCase {
    std::string text;
    char c;
    std::uint32_t flags;
    bool result;
    // Blanks skipped under 0x1 stay skipped when the character does not match: "  ;" fails with
    // the cursor at 2, on the semicolon.
    std::ptrdiff_t cursor;
};

// Flag 0x800000 ignores case in both directions. Without 0x1 a leading blank counts as a mismatch
// and the cursor does not move.
TEST(Expect, ConsumesOnlyTheExpectedCharacter) {
    const ExpectCase cases[] = {
        {",x", ',', 0, true, 1},
        {" ,x", ',', 0, false, 0},
        {"  ,  x", ',', 0x1, true, 5},
        {"  ;", ',', 0x1, false, 2},
        {"X", 'x', 0x800000, true, 1},
        {"x", 'X', 0x800000, true, 1},
        {"X", 'x', 0, false, 0},
        // The terminating zero matches but is never passed.
        {"", '\0', 0, true, 0},
        {"", ',', 0, false, 0},
    };
    for (const ExpectCase& c : cases) {
        // These cases have no names, so the trace identifies a failing one by its text and
        // expected character.
        SCOPED_TRACE(c.text + " / " + c.c);
        Parsing parser;
        parser.SetText(c.text.c_str());
        EXPECT_EQ(parser.Expect(c.c, c.flags), c.result);
        EXPECT_EQ(CursorAt(parser, c.text), c.cursor);
    }
}

// --------------------------------------------------------- ReadStringToken

struct StringCase {
    const char* name;
    std::string text;
    // 0x1 skips blanks, also between quoted parts, which then join; 0x40 ends an unquoted string
    // at a blank; 0x80 is raw mode, which keeps quotes and escapes as written; 0x100 accepts line
    // ends and stores each one as CR LF.
    std::uint32_t flags;
    // Caps the characters stored, and only its low 32 bits count: 0x100000005 acts as 5. An
    // unquoted string is simply cut there, and the cursor stays at the cut.
    std::size_t limit;
    // A std::string rather than a C string, because a decoded escape may be a zero byte in the
    // middle of the result.
    std::string result;
    // For a quoted string this lies past the closing quote, and past any blanks or line ends that
    // were read on the way to a further part.
    std::ptrdiff_t cursor;
};

// Longer than the usual limit of 255, so the cut at the limit can be seen.
const std::string k300(300, 'w');

void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class ReadStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(ReadStringTest, ReadsString) {
    const StringCase& c = GetParam();
    Parsing parser;
    parser.SetText(c.text.c_str());
    // The old content must be replaced, not appended to.
    mvb::String out = "stale";
    ASSERT_NO_THROW(parser.ReadStringToken(out, c.flags, c.limit, 0));
    EXPECT_EQ(std::string(out), c.result);
    EXPECT_EQ(CursorAt(parser, c.text), c.cursor);
}

// Octal escapes take at most three digits: \0411 is 041, the exclamation mark, followed by an
// ordinary 1. Hex escapes take every hex digit that follows and keep the low byte: \x1234541 gives
// 0x41, an A, and the z after it is plain text. CR LF and LF CR each count as one line end, but
// two LFs count as two. In raw mode a line end between quoted parts becomes the two characters \n
// inside a single pair of quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStringTest,
    testing::Values(
        StringCase{"EscapedTab", "\"\\t\"", 0, 255, "\t", 4},
        StringCase{"EscapedTabRaw", "\"\\t\"", 0x80, 255, "\"\\t\"", 4},
        StringCase{"SimpleEscapes", "\"\\v\\b\\r\\f\\a\\\\\\?\\'\\\"\"", 0, 255, "\v\b\r\f\a\\?'\"", 20},
        StringCase{"EscapedLineEnd", "\"a\\nb\"", 0, 255, "a\r\nb", 6},
        StringCase{"EscapedLineEndRaw", "\"a\\nb\"", 0x80, 255, "\"a\\nb\"", 6},
        StringCase{"OctalA", "\"\\101\"", 0, 255, "A", 6},
        StringCase{"OctalThreeDigitsAtMost", "\"\\0411\"", 0, 255, "!1", 7},
        StringCase{"OctalValueTakenAsByte", "\"\\777\"", 0, 255, "\xFF", 6},
        StringCase{"HexA", "\"\\x41\"", 0, 255, "A", 6},
        StringCase{"HexManyDigits", "\"\\x1234541z\"", 0, 255, "Az", 12},
        StringCase{"HexWithoutDigitIsZero", "\"\\xg\"", 0, 255, std::string("\0g", 2), 5},
        StringCase{"UnknownEscapeKeepsCharacter", "\"\\qz\"", 0, 255, "qz", 5},
        StringCase{"QuotedPartsJoinOverBlanks", "\"a\"  \"b\" c", 0x1, 255, "ab", 9},
        StringCase{"QuotedPartsJoinAdjacent", "\"a\"\"b\"", 0, 255, "ab", 6},
        StringCase{"QuotedPartsRawKeepQuotes", "\"a\" \"b\"", 0x81, 255, "\"a\"\"b\"", 7},
        StringCase{"QuotedPartsNotJoinedOverBlanksWithoutFlag", "\"a\" \"b\"", 0, 255, "a", 3},
        StringCase{"LineEndBetweenParts", "\"a\"\r\n\"b\"", 0x100, 255, "a\r\nb", 8},
        StringCase{"LfCrBetweenParts", "\"a\"\n\r\"b\"", 0x100, 255, "a\r\nb", 8},
        StringCase{"TwoLineEndsBetweenParts", "\"a\"\n\n\"b\"", 0x100, 255, "a\r\n\r\nb", 8},
        StringCase{"LineEndBetweenPartsRaw", "\"a\"\n\"b\"", 0x180, 255, "\"a\\nb\"", 7},
        StringCase{"LineEndAfterLastPart", "\"a\"\r\nz", 0x100, 255, "a\r\n", 5},
        StringCase{"LineEndAfterPartWithoutFlagEnds", "\"a\"\nz", 0, 255, "a", 3},
        StringCase{"UnquotedStopsAtSpace", "abc def", 0x40, 255, "abc", 3},
        StringCase{"UnquotedKeepsSpacesWithoutFlag", "abc def", 0, 255, "abc def", 7},
        StringCase{"QuotedKeepsSpacesWithStopFlag", "\"a b\" c", 0x40, 255, "a b", 5},
        StringCase{"BlanksBeforeQuoteWithStopFlag", "  \"a\"", 0x41, 255, "a", 5},
        StringCase{"UnquotedQuoteIsOrdinary", "a\"b", 0, 255, "a\"b", 3},
        StringCase{"UnquotedLineEnd", "a\nb", 0x100, 255, "a\r\nb", 3},
        StringCase{"UnquotedCrLf", "a\r\nb", 0x100, 255, "a\r\nb", 4},
        StringCase{"HighBytesKept", "\xE4\xFF", 0, 255, "\xE4\xFF", 2},
        StringCase{"LimitCutsUnquoted", k300, 0, 255, std::string(255, 'w'), 255},
        StringCase{"LimitAtClosingQuote", "\"abc\"x", 0, 3, "abc", 5},
        StringCase{"HugeLimitIsNoAllocation", "\"ab\"", 0, 0x7FFFFFFF, "ab", 4},
        StringCase{"LimitAboveFourGiBKeepsLowBits", "ab", 0, 0x100000005ull, "ab", 2},
        StringCase{"ZeroLimitAppendsNothing", "abc", 0, 0, "", 0},
        StringCase{"BackslashAtEnd", "a\\", 0, 255, "a", 2},
        StringCase{"BackslashAtEndRaw", "a\\", 0x80, 255, "a\\", 2}),
    [](const testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

struct StringErrorCase {
    const char* name;
    std::string text;
    std::uint32_t flags;
    // 0x80000000 is negative when taken as a signed 32-bit number, and it fails with 2007 after
    // one character instead of acting as a very large limit.
    std::size_t limit;
    // In these cases 2006 stands for a forbidden control character or a quoted string that does
    // not reach its closing quote, 2007 for a negative limit or a zero limit in raw mode, 2023 for
    // a missing quote under 0x20 and 2024 for no string at the cursor.
    std::int64_t code;
    // Depends on the error. A forbidden character leaves the cursor just after it, so the tab in
    // "a<tab>b" with its quotes gives 3, while a missing closing quote puts the cursor back on the
    // opening one.
    std::ptrdiff_t cursor;
    std::ptrdiff_t argFrom;  // the first argument: the text from here to the end
};

void PrintTo(const StringErrorCase& c, std::ostream* os) { *os << c.name; }

class ReadStringErrorTest : public testing::TestWithParam<StringErrorCase> {};

TEST_P(ReadStringErrorTest, Throws) {
    const StringErrorCase& c = GetParam();
    Parsing parser;
    parser.SetText(c.text.c_str());
    mvb::String out;
    try {
        parser.ReadStringToken(out, c.flags, c.limit, 0);
        FAIL() << "read " << out;
    } catch (const mvb::Exception& e) {
        EXPECT_EQ(e.Code(), c.code);
        EXPECT_EQ(e.Arg1(), c.text.substr(static_cast<std::size_t>(c.argFrom)));
        EXPECT_EQ(e.Arg2(), "");
    }
    // Checked after the handler because the cursor position is part of the contract even when the
    // read throws.
    EXPECT_EQ(CursorAt(parser, c.text), c.cursor);
}

// LimitInsideQuotes is the counterpart of LimitAtClosingQuote above: with a limit of 3, "abc" in
// quotes is read because the quote comes next, but "abcdef" fails. Flag 0x41 skips blanks only
// ahead of a quote; before an unquoted string the first blank already ends it, hence 2024 with the
// cursor still at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStringErrorTest,
    testing::Values(
        StringErrorCase{"TabInQuotes", "\"a\tb\"", 0, 255, 2006, 3, 0},
        StringErrorCase{"TabInQuotesWithLineEnds", "\"a\tb\"", 0x100, 255, 2006, 3, 0},
        StringErrorCase{"TabUnquoted", "a\tb", 0, 255, 2006, 2, 0},
        StringErrorCase{"LineEndInQuotesWithoutFlag", "\"a\nb\"", 0, 255, 2006, 3, 0},
        StringErrorCase{"MissingClosingQuote", "  \"abc", 0x1, 255, 2006, 2, 2},
        StringErrorCase{"LimitInsideQuotes", "\"abcdef\"", 0, 3, 2006, 0, 0},
        StringErrorCase{"BackslashAtEndInQuotes", "\"a\\", 0, 255, 2006, 0, 0},
        StringErrorCase{"BackslashAtEndInQuotesRaw", "\"a\\", 0x80, 255, 2006, 0, 0},
        StringErrorCase{"NegativeLimit", "abc", 0, 0x80000000u, 2007, 1, 0},
        StringErrorCase{"ZeroLimitQuoted", "\"abc\"", 0, 0, 2006, 0, 0},
        StringErrorCase{"ZeroLimitRaw", "\"abc\"", 0x80, 0, 2007, 1, 0},
        StringErrorCase{"MustBeQuoted", "abc", 0x20, 255, 2023, 0, 0},
        StringErrorCase{"NothingAtEnd", "", 0, 255, 2024, 0, 0},
        StringErrorCase{"OnlyBlanks", "   ", 0x1, 255, 2024, 3, 3},
        StringErrorCase{"BlankBeforeUnquotedWithStopFlag", "  abc", 0x41, 255, 2024, 0, 0}),
    [](const testing::TestParamInfo<StringErrorCase>& info) { return std::string(info.param.name); });

// A scanner whose hooks record their calls and can be told to refuse.
class HookedParsing : public Parsing {
public:
    bool BeginString(mvb::ReadContext& context) override {
        calls += "B";
        // Kept so the test can see that the last argument of ReadStringToken reaches the hooks in
        // full; the value used does not fit in 32 bits.
        userData = context.userData;
        return acceptBegin;
    }
    bool EndString(mvb::ReadContext&) override {
        calls += "E";
        return acceptEnd;
    }
    // \u is the letter U; \! fails with code 2005.
    bool HandleEscape(mvb::ReadContext& context) override {
        // The cursor stands on the character after the backslash. A hook that takes the escape
        // must move past that character itself and return true; false with no error set leaves the
        // escape to the scanner.
        calls += "H";
        if (*Cursor() == 'u') {
            SetCursor(Cursor() + 1);
            return context.AppendChar('U');
        }
        // An error code set together with a false result becomes the code of the exception.
        if (*Cursor() == '!') context.error = 2005;
        return false;
    }

    // One letter for each hook call, in order: B for BeginString, H for HandleEscape, E for
    // EndString.
    std::string calls;
    std::uint64_t userData = 0;
    bool acceptBegin = true;
    bool acceptEnd = true;
};

// Returns the code of the exception, or -1 when the read succeeds. Zero cannot mean success here,
// because a refusing hook throws with code 0.
std::int64_t ReadCode(Parsing& parser, const char* text, std::uint32_t flags, mvb::String& out) {
    parser.SetText(text);
    try {
        parser.ReadStringToken(out, flags, 255, 0x123456789ull);
    } catch (const mvb::Exception& e) {
        return e.Code();
    }
    return -1;
}

TEST(ReadStringToken, HooksTakePartInReading) {
    mvb::String out;
    HookedParsing parser;
    EXPECT_EQ(ReadCode(parser, "\"a\\ub\\tc\"", 0, out), -1);
    EXPECT_EQ(std::string(out), "aUb\tc");
    EXPECT_EQ(parser.calls, "BHHE");
    EXPECT_EQ(parser.userData, 0x123456789ull);

    parser.calls.clear();
    EXPECT_EQ(ReadCode(parser, "\"a\\ub\"", 0x80, out), -1);  // raw mode asks no hook
    EXPECT_EQ(std::string(out), "\"a\\ub\"");
    EXPECT_EQ(parser.calls, "BE");

    parser.calls.clear();
    EXPECT_EQ(ReadCode(parser, "\"a\\!\"", 0, out), 2005);
    // EndString runs even though the escape failed, so a hook can rely on it to release what
    // BeginString set up.
    EXPECT_EQ(parser.calls, "BHE");

    parser.calls.clear();
    EXPECT_EQ(ReadCode(parser, "", 0, out), 2024);  // errors before the string end it too
    EXPECT_EQ(parser.calls, "E");
}

// A hook that returns false without setting context.error ends the read with code 0. A refused
// BeginString is still followed by EndString.
TEST(ReadStringToken, RefusingHookFailsWithCodeZero) {
    mvb::String out;
    HookedParsing refuseBegin;
    refuseBegin.acceptBegin = false;
    EXPECT_EQ(ReadCode(refuseBegin, "abc", 0, out), 0);
    EXPECT_EQ(refuseBegin.calls, "BE");

    HookedParsing refuseEnd;
    refuseEnd.acceptEnd = false;
    EXPECT_EQ(ReadCode(refuseEnd, "abc", 0, out), 0);
    EXPECT_EQ(refuseEnd.calls, "BE");  // EndString is not asked twice
}

// ------------------------------------------------ tokens and the cursor

TEST(Parsing, TokenTextFindsTheEndAsAsked) {
    const std::string text = "open\tclose rest";
    Parsing parser;
    parser.SetText(text.c_str());
    // With 0x1 the tab after "open" is skipped too, so the cursor is now at 5, one past the
    // token's own end at 4.
    ASSERT_EQ(parser.ReadKeyword("close\topen", 0x1), 2);
    EXPECT_EQ(parser.TokenStart(), text.c_str());
    mvb::String out;
    EXPECT_EQ(std::string(parser.TokenText(out, 0)), "open");
    // 0x200000 takes the cursor as the end of the token, which brings in the tab.
    EXPECT_EQ(std::string(parser.TokenText(out, 0x200000)), "open\t");
    EXPECT_EQ(std::string(parser.TokenText(out, 0)), "open\t");  // the stored end is used
    // 0x100000 drops the stored end and looks for the first blank after the token start.
    EXPECT_EQ(std::string(parser.TokenText(out, 0x100000)), "open");
    EXPECT_EQ(std::string(parser.TokenText(out, 0x300000)), "open");
    // Without flags the end of the whole text is stored, so the next TokenText returns everything
    // from the token start.
    parser.FindTokenEnd(0);
    EXPECT_EQ(std::string(parser.TokenText(out, 0)), text);

    parser.SetText("ab\ncd");  // a new text: the end is found anew, a line end is a blank
    ASSERT_EQ(parser.ReadKeyword("ab", 0), 1);
    EXPECT_EQ(std::string(parser.TokenText(out, 0)), "ab");
    parser.SetText("abcd");
    parser.Skip(2);
    // No blank follows here, so the end comes from the cursor at 2.
    EXPECT_EQ(std::string(parser.TokenText(out, 0x300000)), "ab");
}

TEST(Parsing, ThrowAtTokenNamesTokenAndText) {
    Parsing parser;
    parser.SetText("  word next");
    ASSERT_EQ(parser.ReadKeyword("word", 0x1), 1);
    try {
        parser.ThrowAtToken(2005, "seven");
    } catch (const mvb::Exception& e) {
        EXPECT_EQ(e.Code(), 2005);
        EXPECT_EQ(e.Arg1(), "word");
        EXPECT_EQ(e.Arg2(), "seven");
        EXPECT_EQ(e.Arg3(), "");
    }
    // A null text must still lead to the scanner's own exception.
    EXPECT_THROW(parser.ThrowAtToken(2005, nullptr), mvb::Exception);
}

TEST(Parsing, CursorNeverPassesTheEnd) {
    const std::string text = " \t\r\nab";
    Parsing parser;
    parser.SetText(text.c_str());
    EXPECT_TRUE(parser.IsBlank());
    EXPECT_EQ(parser.Peek(false), ' ');
    // Peek(true) really moves the cursor over the four blanks, which is why the next NextChar
    // steps from a to b.
    EXPECT_EQ(parser.Peek(true), 'a');
    EXPECT_EQ(parser.NextChar(false), 'b');
    EXPECT_FALSE(parser.AtEnd(false));
    EXPECT_EQ(parser.NextChar(true), 0u);
    // A second call at the end must change nothing: the terminating zero is returned again and the
    // cursor stays at 6.
    EXPECT_EQ(parser.NextChar(true), 0u);
    EXPECT_TRUE(parser.AtEnd(true));
    EXPECT_EQ(CursorAt(parser, text), 6);

    parser.SetText(text.c_str());
    // A count beyond the text stops at the terminating zero instead of running past it.
    parser.Skip(100);
    EXPECT_EQ(CursorAt(parser, text), 6);
}

#ifdef _WIN32
// Line ends are blanks only while the file functions use the ANSI code page.
TEST(Parsing, LineEndsAreNoBlanksUnderOemFileApis) {
    // This switch holds for the whole process, so both answers go into locals and the ANSI setting
    // is put back before anything is checked.
    SetFileApisToOEM();
    Parsing parser;
    parser.SetText("\nx");
    const bool lineEndBlank = parser.IsBlank();
    parser.SetText(" x");
    const bool spaceBlank = parser.IsBlank();
    SetFileApisToANSI();
    EXPECT_FALSE(lineEndBlank);
    EXPECT_TRUE(spaceBlank);
}
#endif

}  // namespace
