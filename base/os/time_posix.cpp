// POSIX: the time zone is the C library's (TZ); file times and calendar
// records are converted with the proleptic Gregorian calendar and the same
// limits as the Windows calls.
#include "base/os/time.h"

#include <ctime>

namespace mvb::os {

namespace {

constexpr std::uint64_t kTicksPerMillisecond = 10000;
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kDaysFrom1601To1970 = 134774;

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a Gregorian date.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

// Seconds east of UTC of local standard time as the Windows time-zone
// functions see it: the lower of the offsets of this year's winter and
// summer, and daylight-saving time is any time ahead of it. The zone
// database marks some zones the other way round (Europe/Dublin: summer as
// standard time, winter as a daylight-saving time behind it), so neither
// its standard offset nor its daylight flag will do. Taken once, like the
// standard bias built on it.
long StandardOffset() {
    static const long offset = [] {
        tzset();
        const time_t now = time(nullptr);
        struct tm today;
        if (gmtime_r(&now, &today) == nullptr) return -timezone;
        long lowest = 0;
        bool found = false;
        const int months[] = {0, 6};  // January and July
        for (int month : months) {
            struct tm first = {};
            first.tm_year = today.tm_year;
            first.tm_mon = month;
            first.tm_mday = 1;
            const time_t moment = timegm(&first);
            struct tm local;
            if (moment == static_cast<time_t>(-1) || localtime_r(&moment, &local) == nullptr) continue;
            if (!found || local.tm_gmtoff < lowest) lowest = local.tm_gmtoff;
            found = true;
        }
        return found ? lowest : -timezone;
    }();
    return offset;
}

}  // namespace

bool TimeZoneBias(std::int32_t& bias) {
    bias = static_cast<std::int32_t>(-StandardOffset() / 60);
    return true;
}

bool SystemTimeToFileTime(const SystemTime& time, std::uint64_t& fileTime) {
    if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > DaysInMonth(time.year, time.month) || time.hour > 23 || time.minute > 59 || time.second > 59 ||
        time.milliseconds > 999)
        return false;
    const auto days = static_cast<std::uint64_t>(DaysFromCivil(time.year, time.month, time.day) + kDaysFrom1601To1970);
    const std::uint64_t seconds = days * 86400 + time.hour * 3600u + time.minute * 60u + time.second;
    fileTime = seconds * kTicksPerSecond + time.milliseconds * kTicksPerMillisecond;
    return true;
}

bool FileTimeToSystemTime(std::uint64_t fileTime, SystemTime& time) {
    if (fileTime > 0x7FFFFFFFFFFFFFFFull) return false;
    const std::uint64_t seconds = fileTime / kTicksPerSecond;
    const auto days = static_cast<std::int64_t>(seconds / 86400);
    const std::uint64_t secondOfDay = seconds % 86400;
    std::int64_t year;
    unsigned month, day;
    CivilFromDays(days - kDaysFrom1601To1970, year, month, day);
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    time.dayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
    time.hour = static_cast<std::uint16_t>(secondOfDay / 3600);
    time.minute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
    time.second = static_cast<std::uint16_t>(secondOfDay % 60);
    time.milliseconds = static_cast<std::uint16_t>(fileTime % kTicksPerSecond / kTicksPerMillisecond);
    return true;
}

bool LocalStandardOffset(long& seconds) {
    tzset();
    seconds = timezone;
    return true;
}

bool IsDaylightSaving(std::int64_t timeValue) {
    const auto value = static_cast<time_t>(timeValue);
    struct tm local;
    return localtime_r(&value, &local) != nullptr && local.tm_gmtoff > StandardOffset();
}

}  // namespace mvb::os
