/*
 * Copies times between the library's plain types and the Win32 records, leaving calendar
 * arithmetic and range checks to the system. The zone bias comes from Win32, the standard offset
 * and daylight flag from the C library. When a call fails, its output argument keeps its old
 * value.
 */
#include "base/os/time.h"

#include <windows.h>

#include <ctime>

namespace mvb::os {

bool TimeZoneBias(std::int32_t& bias) {
    TIME_ZONE_INFORMATION info;
    if (GetTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID) return false;
    // Bias leaves out the daylight shift; one hour east of UTC it is -60.
    bias = info.Bias;
    return true;
}

bool SystemTimeToFileTime(const SystemTime& time, std::uint64_t& fileTime) {
    SYSTEMTIME record;
    record.wYear = time.year;
    record.wMonth = time.month;
    record.wDayOfWeek = time.dayOfWeek;
    record.wDay = time.day;
    record.wHour = time.hour;
    record.wMinute = time.minute;
    record.wSecond = time.second;
    record.wMilliseconds = time.milliseconds;
    FILETIME result;
    // The leading :: selects the Win32 function instead of this namespace's own.
    if (!::SystemTimeToFileTime(&record, &result)) return false;
    // The high half is widened first, as a 32-bit value cannot be shifted by 32.
    fileTime = (static_cast<std::uint64_t>(result.dwHighDateTime) << 32) | result.dwLowDateTime;
    return true;
}

bool FileTimeToSystemTime(std::uint64_t fileTime, SystemTime& time) {
    FILETIME source;
    source.dwLowDateTime = static_cast<DWORD>(fileTime);
    source.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    SYSTEMTIME record;
    if (!::FileTimeToSystemTime(&source, &record)) return false;
    time.year = record.wYear;
    time.month = record.wMonth;
    time.dayOfWeek = record.wDayOfWeek;
    time.day = record.wDay;
    time.hour = record.wHour;
    time.minute = record.wMinute;
    time.second = record.wSecond;
    time.milliseconds = record.wMilliseconds;
    return true;
}

bool LocalStandardOffset(long& seconds) {
    // Loads _timezone from the environment before it is read.
    _tzset();
    seconds = _timezone;
    return true;
}

bool IsDaylightSaving(std::int64_t timeValue) {
    const __time64_t value = timeValue;
    struct tm local;
    // A negative flag means unknown and counts as no daylight saving.
    return _localtime64_s(&local, &value) == 0 && local.tm_isdst > 0;
}

}  // namespace mvb::os
