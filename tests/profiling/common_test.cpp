// Behaviour shared by the back-ends: byte values, version texts, number and
// list texts.
#include <cctype>

#include <gtest/gtest.h>

#include "profiling/value_text.h"
#include "profiling_fixture.h"

namespace {

struct VersionCase {
    int major, minor;
    const char* text;
};

class SetVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SetVersion, PadsBothNumbersToTwoDigits) {
    mvb::ProfilingIniMemBuff ini;
    EXPECT_EQ(ini.Version(), "CurrentVersion");
    ini.SetVersion(GetParam().major, GetParam().minor);
    EXPECT_EQ(ini.Version(), GetParam().text);
    EXPECT_EQ(ini.SavedVersion(), GetParam().text);
}

// Two digits are a minimum width: 345 is not cut, and -1 already fills two places with its sign,
// so it gets no zero.
INSTANTIATE_TEST_SUITE_P(Cases, SetVersion,
                         ::testing::Values(VersionCase{1, 5, "01.05"}, VersionCase{12, 345, "12.345"},
                                           VersionCase{3, 0, "03.00"}, VersionCase{-1, 7, "-1.07"}));

TEST(Binary, WriteGivesTwoUpperCaseDigitsPerByte) {
    mvb::ProfilingIniMemBuff ini;
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
    ini.WriteBinary("b", bytes, 3);
    // Writing no bytes still creates the entry. Its text is empty, so only ValueExists tells it
    // from a missing one.
    ini.WriteBinary("e", bytes, 0);
    String text;
    ini.ReadString("b", text);
    EXPECT_EQ(text, "00AB7F");
    EXPECT_TRUE(ini.ValueExists("e"));
    ini.ReadString("e", text);
    EXPECT_EQ(text, "");
}

// The size is the room offered to the reader, bytes is what must be stored, and length is what
// must be reported. They can differ: "010203" with room for 2 stores two bytes but reports 3.
struct BinaryCase {
    const char* text;
    std::size_t size;
    std::vector<unsigned char> bytes;
    std::size_t length;
};

class ReadBinary : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(ReadBinary, DecodesDigitPairs) {
    const BinaryCase& c = GetParam();
    mvb::ProfilingIniMemBuff ini;
    ini.WriteString("b", c.text);
    std::vector<unsigned char> buffer(c.size + 1, 0xEE);  // one guard byte
    // Starts at a value no case expects, so that a reported length of 0 must really have been
    // written.
    std::size_t length = 99;
    ini.ReadBinary("b", buffer.data(), c.size, &length);
    EXPECT_EQ(length, c.length) << c.text;
    std::vector<unsigned char> stored(buffer.begin(), buffer.begin() + c.bytes.size());
    EXPECT_EQ(stored, c.bytes) << c.text;
    // Everything after the stored bytes must keep its fill, up to and including the guard at index
    // c.size.
    for (std::size_t i = c.bytes.size(); i <= c.size; ++i) EXPECT_EQ(buffer[i], 0xEE) << c.text;
}

// A leading 0x or 0X is skipped, and lower-case digits are accepted. "ABC" passes because the room
// for one byte is used up by "AB"; the same odd number of digits throws in the next test, where
// there is room for four.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBinary,
    ::testing::Values(BinaryCase{"00AB7F", 8, {0x00, 0xAB, 0x7F}, 3},
                      BinaryCase{"00ab7f", 3, {0x00, 0xAB, 0x7F}, 3},
                      BinaryCase{"0X00AB7F", 3, {0x00, 0xAB, 0x7F}, 3},
                      BinaryCase{"0xab7f", 3, {0xAB, 0x7F}, 2},
                      BinaryCase{"010203", 2, {0x01, 0x02}, 3},
                      BinaryCase{"ABC", 1, {0xAB}, 1}, BinaryCase{"", 4, {}, 0},
                      BinaryCase{"0x", 4, {}, 0}));

TEST(Binary, BadDigitsThrowWithTheNameAndTheUpperCaseText) {
    mvb::ProfilingIniMemBuff ini;
    unsigned char buffer[4];
    for (const char* text : {"abc", "A G1", "0xzz"}) {
        ini.WriteString("b", text);
        try {
            ini.ReadBinary("b", buffer, sizeof buffer);
            ADD_FAILURE() << text;
        } catch (const mvb::Exception& e) {
            EXPECT_EQ(e.Code(), 1142) << text;
            EXPECT_EQ(e.Arg1(), "b");
            String upper = text;
            // The expected text is converted as a whole, prefix included: "0xzz" is reported as
            // "0XZZ".
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(e.Arg2(), upper);
        }
    }
}

struct UIntCase {
    const char* text;
    std::uint32_t value;
};

class ParseUInt32 : public ::testing::TestWithParam<UIntCase> {};

TEST_P(ParseUInt32, ReadsAsTheCLibraryDoesIn32Bits) {
    EXPECT_EQ(mvb::ParseUInt32(GetParam().text), GetParam().value) << GetParam().text;
}

// Parsing stops at the first character that does not fit. A negative number wraps, so -5 gives
// 2^32 - 5 = 4294967291, but one that is too large is held at 4294967295 instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, ParseUInt32,
                         ::testing::Values(UIntCase{"", 0}, UIntCase{"  42x", 42},
                                           UIntCase{"+7", 7}, UIntCase{"-5", 4294967291u},
                                           UIntCase{"4294967295", 4294967295u},
                                           UIntCase{"99999999999", 4294967295u},
                                           UIntCase{"x1", 0}));

TEST(NumberTexts, SignedAndSixtyFourBitReads) {
    EXPECT_EQ(mvb::ParseInt32Low("4294967295"), -1);
    EXPECT_EQ(mvb::ParseInt32Low("-5"), -5);
    // Here the low 32 bits are taken, so 2^32 becomes 0 and is not held at a limit.
    EXPECT_EQ(mvb::ParseInt32Low("4294967296"), 0);
    EXPECT_EQ(mvb::ParseUInt64Auto("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(mvb::ParseUInt64Auto("0x10"), 16u);
    // The prefix chooses the base: 0x means hexadecimal, and a leading 0 means octal, so "010" is
    // 8.
    EXPECT_EQ(mvb::ParseUInt64Auto("010"), 8u);
}

TEST(NumberTexts, ListsEndAtTheFirstEmptyPiece) {
    std::vector<std::int32_t> ints;
    mvb::ParseIntList("1,2,,3", ints);
    EXPECT_EQ(ints, (std::vector<std::int32_t>{1, 2}));
    mvb::ParseIntList("5;6,", ints);
    EXPECT_EQ(ints, (std::vector<std::int32_t>{5, 6}));
    // A piece that is not a number counts as 0 and does not end the list; only an empty piece
    // does.
    mvb::ParseIntList(" x,-3", ints);
    EXPECT_EQ(ints, (std::vector<std::int32_t>{0, -3}));
    // Starts with an element to show that parsing replaces the old contents and does not add to
    // them.
    std::vector<std::uint32_t> uints{1};
    mvb::ParseUIntList("4;5,6", uints);
    EXPECT_EQ(uints, (std::vector<std::uint32_t>{4, 5, 6}));
    mvb::ParseUIntList("", uints);
    EXPECT_TRUE(uints.empty());
    EXPECT_EQ(mvb::IntListText({-1, 0, 7}), "-1,0,7");
}

}  // namespace
