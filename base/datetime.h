// Moments in time: mvb::DateTime holds a moment as a file time in UTC, as a
// local calendar time, or both, with the offset between the two; the plain
// functions convert between file times (100-nanosecond ticks since
// 1601-01-01 UTC), C library time values (seconds since 1970-01-01 UTC) and
// the 32-bit seconds form (seconds since 2000-01-01 UTC, 0xFFFFFFFE for a
// moment outside its range). Failures throw mvb::Exception 1313.
#pragma once

#include <cstdint>

#include "base/os/time.h"
#include "base/string.h"

namespace mvb {

// The time value of 2000-01-01 00:00:00 UTC, computed at start through the
// C library's local-time conversion.
extern const std::uint32_t SecondsBase;

// Minutes that local standard time is ahead of UTC; -999 until the first
// LocalBias call of the process.
std::int32_t StandardBias();

constexpr std::int32_t kNoBias = -999;

class DateTime {
public:
    // A value that is not set.
    DateTime() = default;
    // A local calendar time; throws for a date or time that does not exist.
    // Bias kNoBias takes the local offset of that moment (LocalBias).
    explicit DateTime(const SystemTime& localTime, std::int32_t bias = kNoBias);
    // A file time (UTC) whose local time is `bias` minutes ahead.
    DateTime(std::uint64_t fileTime, std::int32_t bias);

    // Make the missing representation valid; throw "not set" for a value
    // that holds neither.
    void ToFileTime();
    void ToLocalTime();

    // The local offset in minutes for this value's moment: StandardBias, plus
    // 60 when daylight saving is in force then.
    std::int32_t LocalBias() const;

    // 2025-10-27 14:05:09 (with T instead of the blank when `withT`).
    String FormatIso(bool withT);
    // 25Oct27, with `withTime` 25Oct27/14:05:09.
    String FormatShort(bool withTime);

    static void ValidateDate(unsigned year, unsigned month, unsigned day);
    static void ValidateTime(unsigned hour, unsigned minute, unsigned second, unsigned milliseconds);

    bool IsFileTimeValid() const { return fileTimeValid != 0; }
    bool IsLocalTimeValid() const { return localTimeValid != 0; }
    std::int32_t Bias() const { return bias; }
    std::uint64_t FileTime() const { return fileTime; }
    const SystemTime& LocalTime() const { return localTime; }

private:
    std::uint8_t fileTimeValid = 0;
    std::uint8_t localTimeValid = 0;
    std::int32_t bias = kNoBias;
    std::uint64_t fileTime = 0;
    SystemTime localTime;
};

std::uint64_t SecondsToFileTime(std::uint32_t seconds);
std::uint32_t FileTimeToSeconds(std::uint64_t fileTime);
std::int64_t SecondsToTimeT(std::uint32_t seconds);
std::uint32_t TimeTToSeconds(std::int64_t timeValue);
std::uint64_t TimeTToFileTime(std::int64_t timeValue);
std::int64_t FileTimeToTimeT(std::uint64_t fileTime);

}  // namespace mvb
