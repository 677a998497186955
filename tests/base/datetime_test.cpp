/*
 * Pins down how moments convert between file times (100-nanosecond ticks from 1601), signed
 * seconds from 1970, unsigned 32-bit seconds from 2000 and calendar records. The free conversion
 * functions are compared with fixed numbers, because many later expectations are built from one of
 * them through FileTimeOfUtc. The DateTime cases then take an object that starts with either a
 * local record or a file time, plus a bias in minutes, and follow it to the other form or to a
 * failure, whose text FailureOf returns. The last cases call the platform layer's calendar
 * functions directly, at both ends of their range.
 */
#include "base/datetime.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/exception.h"
#include "base/os/platform.h"
#include "tests/base/test_module.h"

namespace {

using mvb::DateTime;
using mvb::SystemTime;

// The ticks between 1601-01-01 and 1970-01-01 UTC: 11644473600 seconds times 10000000.
constexpr std::uint64_t kFileTimeOf1970 = 116444736000000000;
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::uint64_t kTicksPerMinute = 60 * kTicksPerSecond;

// Lets cases write a record as one expression. Values are narrowed to 16 bits but not checked,
// because many cases need impossible ones such as month 13. The day of the week is not filled in,
// so it may only be compared on records that a conversion has produced.
SystemTime Record(unsigned year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
                  unsigned second = 0, unsigned milliseconds = 0) {
    SystemTime time;
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    time.hour = static_cast<std::uint16_t>(hour);
    time.minute = static_cast<std::uint16_t>(minute);
    time.second = static_cast<std::uint16_t>(second);
    time.milliseconds = static_cast<std::uint16_t>(milliseconds);
    return time;
}

// Rests on a function that is itself under test; FileTimesAndTimeValues ties that function to the
// independent constant for 1970.
std::uint64_t FileTimeOfUtc(std::int64_t timeValue) { return mvb::TimeTToFileTime(timeValue); }

// A moment before 2000 or past the end of the range gives 0xFFFFFFFE. The last moment with a value
// of its own is therefore 946684800 + 0xFFFFFFFD = 5241652093.
TEST(SecondsForm, Boundaries) {
    EXPECT_EQ(mvb::SecondsBase, 946684800u);
    EXPECT_EQ(mvb::FileTimeToSeconds(FileTimeOfUtc(946684800)), 0u);
    EXPECT_EQ(mvb::FileTimeToSeconds(FileTimeOfUtc(946684799)), 0xFFFFFFFEu);
    EXPECT_EQ(mvb::FileTimeToSeconds(0), 0xFFFFFFFEu);
    // 2136-02-07 06:28:13 UTC is the last moment of the range.
    EXPECT_EQ(mvb::FileTimeToSeconds(FileTimeOfUtc(5241652093)), 0xFFFFFFFDu);
    EXPECT_EQ(mvb::FileTimeToSeconds(FileTimeOfUtc(5241652094)), 0xFFFFFFFEu);
    EXPECT_EQ(mvb::TimeTToSeconds(946684800 + 5), 5u);

    EXPECT_EQ(mvb::SecondsToTimeT(0), 946684800);
    EXPECT_EQ(mvb::SecondsToTimeT(0xFFFFFFFE), 946684800 + 0xFFFFFFFEll);
    // 0xFFFFFFFF gives the base itself, as 0 does, while 0xFFFFFFFE above is added as a plain
    // count.
    EXPECT_EQ(mvb::SecondsToTimeT(0xFFFFFFFF), 946684800);
    // The file-time direction has no such special case: 0xFFFFFFFF is added like any other count.
    EXPECT_EQ(mvb::SecondsToFileTime(0xFFFFFFFF), FileTimeOfUtc(946684800 + 0xFFFFFFFFll));
    EXPECT_EQ(mvb::SecondsToFileTime(0), FileTimeOfUtc(946684800));
}

TEST(SecondsForm, FileTimesAndTimeValues) {
    EXPECT_EQ(mvb::TimeTToFileTime(0), kFileTimeOf1970);
    EXPECT_EQ(mvb::TimeTToFileTime(-1), kFileTimeOf1970 - kTicksPerSecond);
    EXPECT_EQ(mvb::FileTimeToTimeT(kFileTimeOf1970 - 5), 0);  // truncated toward zero
    // -10000005 ticks give -1; rounding down would give -2.
    EXPECT_EQ(mvb::FileTimeToTimeT(kFileTimeOf1970 - kTicksPerSecond - 5), -1);
    EXPECT_EQ(mvb::FileTimeToTimeT(kFileTimeOf1970 + 2 * kTicksPerSecond - 1), 1);
    EXPECT_EQ(mvb::FileTimeToTimeT(0), -11644473600);
}

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { mvb_test::RestoreModuleId(); }

    // Runs the action and returns the message of the exception it throws, after checking that the
    // code is 1313. If nothing is thrown, the returned text matches no expected message, so the
    // caller's comparison fails instead of passing unnoticed. Other exception types are not caught
    // here and reach the test framework.
    template <class F>
    static std::string FailureOf(F&& action) {
        try {
            action();
        } catch (const mvb::Exception& caught) {
            EXPECT_EQ(caught.Code(), 1313);
            return caught.what();
        }
        return "no exception";
    }
};

// 2000 is divisible by 400 and has a February 29; 1900 is divisible by 100 but not by 400 and has
// none.
TEST_F(DateTimeTest, ValidateDate) {
    EXPECT_NO_THROW(DateTime::ValidateDate(2024, 2, 29));
    EXPECT_NO_THROW(DateTime::ValidateDate(2000, 2, 29));
    EXPECT_NO_THROW(DateTime::ValidateDate(2025, 12, 31));
    // The message shows month and day without leading zeros, unlike the ISO format.
    struct {
        unsigned year, month, day;
        const char* shown;
    } const invalid[] = {{2025, 2, 29, "2025-2-29"}, {2025, 2, 30, "2025-2-30"}, {2025, 0, 10, "2025-0-10"},
                         {2025, 13, 1, "2025-13-1"}, {2025, 4, 31, "2025-4-31"}, {2025, 1, 0, "2025-1-0"},
                         {1900, 2, 29, "1900-2-29"}};
    for (const auto& c : invalid)
        EXPECT_EQ(FailureOf([&] { DateTime::ValidateDate(c.year, c.month, c.day); }),
                  std::string("tezraljni: fatal error MV1313 - Invalid date/time: ") + c.shown + ".");
}

TEST_F(DateTimeTest, ValidateTime) {
    EXPECT_NO_THROW(DateTime::ValidateTime(23, 59, 59, 999));
    EXPECT_NO_THROW(DateTime::ValidateTime(0, 0, 0, 0));
    // In the message the hour is not padded, minutes and seconds get at least two digits and
    // milliseconds at least three: 7, 5, 60, 0 becomes 7:05:60.000, while 1000 milliseconds keep
    // all four digits.
    struct {
        unsigned hour, minute, second, milliseconds;
        const char* shown;
    } const invalid[] = {{24, 0, 0, 0, "24:00:00.000"}, {7, 5, 60, 0, "7:05:60.000"},
                         {0, 60, 0, 0, "0:60:00.000"}, {1, 2, 3, 1000, "1:02:03.1000"}};
    for (const auto& c : invalid)
        EXPECT_EQ(FailureOf([&] { DateTime::ValidateTime(c.hour, c.minute, c.second, c.milliseconds); }),
                  std::string("tezraljni: fatal error MV1313 - Invalid date/time: ") + c.shown + ".");
}

// The constructor validates both the date and the time of day, so a bad record fails before there
// is an object to convert.
TEST_F(DateTimeTest, ConstructorRejectsWhatDoesNotExist) {
    EXPECT_NE(FailureOf([] { DateTime(Record(2025, 2, 29), 0); }).find("2025-2-29"), std::string::npos);
    EXPECT_NE(FailureOf([] { DateTime(Record(2025, 2, 1, 12, 0, 0, 1000), 0); }).find("12:00:00.1000"),
              std::string::npos);
}

// The bias is the number of minutes local time is ahead of UTC, so file time = local time - bias.
// 14:05:09 is 12:05:09 UTC with a bias of 120 and 19:05:09 UTC with -300. The Windows time zone
// structures use the opposite sign.
TEST_F(DateTimeTest, BiasMovesTheFileTime) {
    DateTime local(Record(2025, 10, 27, 14, 5, 9), 120);
    EXPECT_TRUE(local.IsLocalTimeValid());
    // A record fills only the local form; the file time stays invalid until ToFileTime computes
    // it.
    EXPECT_FALSE(local.IsFileTimeValid());
    local.ToFileTime();
    EXPECT_TRUE(local.IsFileTimeValid());
    EXPECT_EQ(local.FileTime(), FileTimeOfUtc(1761573909) - 120 * kTicksPerMinute);

    DateTime west(Record(2025, 10, 27, 14, 5, 9, 250), -300);
    west.ToFileTime();
    // A millisecond is 10000 ticks, hence 250 * 10000.
    EXPECT_EQ(west.FileTime(), FileTimeOfUtc(1761573909) + 300 * kTicksPerMinute + 250 * 10000);

    DateTime fromFile(FileTimeOfUtc(1761573909) - 120 * kTicksPerMinute, 120);
    EXPECT_FALSE(fromFile.IsLocalTimeValid());
    // Formatting needs the local form and converts on demand, which is why both forms are valid
    // afterwards without a call to ToLocalTime.
    EXPECT_EQ(fromFile.FormatIso(false), "2025-10-27 14:05:09");
    EXPECT_TRUE(fromFile.IsLocalTimeValid());
    EXPECT_TRUE(fromFile.IsFileTimeValid());
    EXPECT_EQ(fromFile.LocalTime().dayOfWeek, 1);  // a Monday
    EXPECT_EQ(fromFile.FormatIso(true), "2025-10-27T14:05:09");
}

TEST_F(DateTimeTest, FormatShort) {
    DateTime time(Record(2025, 3, 5, 8, 7, 6), 0);
    EXPECT_EQ(time.FormatShort(true), "25Mar05/08:07:06");
    EXPECT_EQ(time.FormatShort(false), "25Mar05");
    // The year 2009 must keep its leading zero as 09.
    DateTime december(Record(2009, 12, 31, 23, 59, 59), 0);
    EXPECT_EQ(december.FormatShort(true), "09Dec31/23:59:59");
    EXPECT_EQ(december.FormatIso(false), "2009-12-31 23:59:59");
}

TEST_F(DateTimeTest, NotSetAndUnconvertible) {
    // A default-constructed object holds neither form, so both conversions lack a source.
    DateTime empty;
    EXPECT_EQ(FailureOf([&] { empty.ToFileTime(); }), "tezraljni: fatal error MV1313 - Invalid date/time: not set.");
    EXPECT_EQ(FailureOf([&] { empty.ToLocalTime(); }), "tezraljni: fatal error MV1313 - Invalid date/time: not set.");
    // One tick above the largest file time that can be converted; the bias is 0, so nothing but
    // the range can cause the failure.
    DateTime tooLate(0x8000000000000000ull, 0);
    EXPECT_EQ(FailureOf([&] { tooLate.ToLocalTime(); }),
              "tezraljni: fatal error MV1313 - Invalid date/time: conversion fail.");
    // A bias that would carry the moment outside the file-time range fails
    // instead of wrapping around.
    DateTime beforeFirst(0, -60);
    EXPECT_EQ(FailureOf([&] { beforeFirst.ToLocalTime(); }),
              "tezraljni: fatal error MV1313 - Invalid date/time: conversion fail.");
    // Adding 60 minutes (36000000000 ticks) in 64 bits would wrap to 35999999989, a believable
    // time just before 01:00 on 1601-01-01, so the overflow has to be noticed.
    DateTime wrapping(0xFFFFFFFFFFFFFFFFull - 10, 60);
    EXPECT_EQ(FailureOf([&] { wrapping.ToLocalTime(); }),
              "tezraljni: fatal error MV1313 - Invalid date/time: conversion fail.");
    // 00:30 local less 60 minutes lies half an hour before tick 0. This direction reports the
    // local time instead of the general conversion text.
    DateTime firstLocal(Record(1601, 1, 1, 0, 30), 60);
    EXPECT_EQ(FailureOf([&] { firstLocal.ToFileTime(); }),
              "tezraljni: fatal error MV1313 - Invalid date/time: 1601-01-01 00:30:00.");
    // A failed conversion must not leave the file time marked as valid.
    EXPECT_FALSE(firstLocal.IsFileTimeValid());
    // 01:00 less 60 minutes is exactly tick 0, so the limit itself is accepted.
    DateTime firstUtc(Record(1601, 1, 1, 1, 0), 60);
    firstUtc.ToFileTime();
    EXPECT_EQ(firstUtc.FileTime(), 0u);
}

struct CalendarCase {
    SystemTime time;
    std::uint64_t fileTime;
};

// File times of calendar records and back, as the Windows calls give them.
TEST(CalendarConversion, FileTimesOfRecords) {
    const CalendarCase cases[] = {
        {Record(1601, 1, 1), 0},
        {Record(1970, 1, 1), kFileTimeOf1970},
        {Record(2000, 2, 29, 12, 30, 15, 500), FileTimeOfUtc(951827415) + 500 * 10000},
        {Record(2136, 2, 7, 6, 28, 13), FileTimeOfUtc(5241652093)},
        {Record(30827, 12, 31, 23, 59, 59, 999), 0x7FFF35F4F06C58F0ull},
    };
    for (const auto& c : cases) {
        // Starts at 1 because the first case expects 0; a call that left the variable untouched
        // would otherwise pass.
        std::uint64_t fileTime = 1;
        ASSERT_TRUE(mvb::os::SystemTimeToFileTime(c.time, fileTime)) << c.time.year;
        EXPECT_EQ(fileTime, c.fileTime) << c.time.year;
        SystemTime back;
        ASSERT_TRUE(mvb::os::FileTimeToSystemTime(c.fileTime, back));
        EXPECT_EQ(back.year, c.time.year);
        EXPECT_EQ(back.month, c.time.month);
        EXPECT_EQ(back.day, c.time.day);
        EXPECT_EQ(back.hour, c.time.hour);
        EXPECT_EQ(back.minute, c.time.minute);
        EXPECT_EQ(back.second, c.time.second);
        EXPECT_EQ(back.milliseconds, c.time.milliseconds);
    }
    SystemTime first;
    ASSERT_TRUE(mvb::os::FileTimeToSystemTime(0, first));
    EXPECT_EQ(first.dayOfWeek, 1);  // 1601-01-01 was a Monday
    SystemTime last;
    // The largest convertible tick count falls in the year 30828, although a record of that year
    // is refused in the other direction. Not every record read from a file time can therefore be
    // turned back into one.
    ASSERT_TRUE(mvb::os::FileTimeToSystemTime(0x7FFFFFFFFFFFFFFFull, last));
    EXPECT_EQ(last.year, 30828);
    EXPECT_EQ(last.month, 9);
    EXPECT_EQ(last.day, 14);
    EXPECT_FALSE(mvb::os::FileTimeToSystemTime(0x8000000000000000ull, last));
}

TEST(CalendarConversion, RecordsThatNameNoMoment) {
    // Each record has one field out of range, except 1600-12-31, which is a real date but lies
    // before tick 0.
    std::vector<SystemTime> invalid = {
        Record(1600, 12, 31),         Record(2025, 13, 1),          Record(2025, 0, 1),
        Record(2025, 1, 0),           Record(2025, 1, 1, 24),       Record(2025, 1, 1, 0, 60),
        Record(2025, 1, 1, 0, 0, 60), Record(2025, 1, 1, 0, 0, 0, 1000),
    };
    // Windows rejects these as well; Wine, which runs the Windows tests
    // here, takes them.
    if (!mvb::os::kWindows) invalid.insert(invalid.end(), {Record(30828, 1, 1), Record(2025, 2, 29)});
    for (const auto& time : invalid) {
        std::uint64_t fileTime = 0;
        EXPECT_FALSE(mvb::os::SystemTimeToFileTime(time, fileTime))
            << time.year << "-" << time.month << "-" << time.day << " " << time.hour << ":" << time.minute << ":"
            << time.second << "." << time.milliseconds;
    }
}

}  // namespace
