// Runs with TZ=Europe/Dublin: Irish standard time in summer is one hour
// ahead of UTC, winter time is UTC. The zone database describes it the
// other way round (summer as standard time, winter as a daylight-saving
// time one hour behind); the offsets must still come out as the Windows
// time-zone functions give them: standard time UTC, summer time 60 more.
#include <gtest/gtest.h>

#include "base/datetime.h"
#include "tests/base/timezone/noon.h"

namespace {

using mvb::DateTime;
using mvb_test::Noon;

TEST(NegativeDaylightSaving, WinterIsStandardTimeAndSummerSixtyMinutesMore) {
    DateTime winter(Noon(2025, 1, 15));
    DateTime summer(Noon(2025, 7, 15));
    EXPECT_EQ(mvb::StandardBias(), 0);
    EXPECT_EQ(winter.Bias(), 0);
    EXPECT_EQ(summer.Bias(), 60);
    winter.ToFileTime();
    summer.ToFileTime();
    EXPECT_EQ(winter.FileTime(), mvb::TimeTToFileTime(1736942400));  // 2025-01-15 12:00 UTC
    EXPECT_EQ(summer.FileTime(), mvb::TimeTToFileTime(1752577200));  // 2025-07-15 11:00 UTC
    // File times are judged at their moment.
    EXPECT_EQ(DateTime(mvb::TimeTToFileTime(1736942400), 0).LocalBias(), 0);
    EXPECT_EQ(DateTime(mvb::TimeTToFileTime(1752577200), 0).LocalBias(), 60);
    EXPECT_EQ(mvb::SecondsBase, 946684800u);
}

}  // namespace
