// Runs with TZ=Europe/Berlin: standard time one hour ahead of UTC, summer
// time two hours.
#include <gtest/gtest.h>

#include "base/datetime.h"
#include "tests/base/timezone/noon.h"

namespace {

using mvb::DateTime;
using mvb_test::Noon;

TEST(LocalBias, SummerIsSixtyMinutesMoreThanWinter) {
    const DateTime winter(Noon(2025, 1, 15));
    const DateTime summer(Noon(2025, 7, 15));
    EXPECT_EQ(mvb::StandardBias(), 60);
    EXPECT_EQ(winter.Bias(), 60);
    EXPECT_EQ(summer.Bias(), 120);
    EXPECT_EQ(summer.LocalBias() - winter.LocalBias(), 60);
}

TEST(LocalBias, FileTimesAreJudgedAtTheirMoment) {
    // 2025-07-15 10:00 UTC and 2025-01-15 11:00 UTC.
    const DateTime summer(mvb::TimeTToFileTime(1752573600), 0);
    const DateTime winter(mvb::TimeTToFileTime(1736938800), 0);
    EXPECT_EQ(summer.LocalBias(), 120);
    EXPECT_EQ(winter.LocalBias(), 60);
    // Beyond the seconds form the moment 0xFFFFFFFE seconds after its base
    // (in February) counts.
    const DateTime beyond(mvb::TimeTToFileTime(6000000000), 0);
    EXPECT_EQ(beyond.LocalBias(), 60);
    EXPECT_EQ(DateTime().LocalBias(), 60);
}

TEST(LocalBias, LocalTimeToFileTimeWithTheZonesBias) {
    DateTime summer(Noon(2025, 7, 15));
    summer.ToFileTime();
    EXPECT_EQ(summer.FileTime(), mvb::TimeTToFileTime(1752573600));
    EXPECT_EQ(mvb::SecondsBase, 946684800u);
}

}  // namespace
