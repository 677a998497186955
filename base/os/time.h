// Time services: the time zone, the conversions between file times and
// calendar records, and the C library's view of local time.
#pragma once

#include <cstdint>

namespace mvb {

// A calendar date and time, field for field the Windows SYSTEMTIME record.
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;  // 1 to 12
    std::uint16_t dayOfWeek = 0;  // 0 is Sunday
    std::uint16_t day = 0;  // 1 to 31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

namespace os {

// The system's time-zone bias: minutes to add to local standard time to get
// UTC. False when the system cannot tell.
bool TimeZoneBias(std::int32_t& bias);

// A file time (100-nanosecond ticks since 1601-01-01) from a calendar
// record; false for a record that names no moment (the day of week is not
// looked at).
bool SystemTimeToFileTime(const SystemTime& time, std::uint64_t& fileTime);
// The calendar record of a file time, day of week included; false for file
// times above 0x7FFFFFFFFFFFFFFF.
bool FileTimeToSystemTime(std::uint64_t fileTime, SystemTime& time);

// The C library's offset of local standard time in seconds (UTC minus local
// standard time); false when it cannot tell.
bool LocalStandardOffset(long& seconds);
// True when the C library's local time of the time value has daylight
// saving in force: on POSIX, when its offset is ahead of standard time as
// TimeZoneBias gives it.
bool IsDaylightSaving(std::int64_t timeValue);

}  // namespace os
}  // namespace mvb
