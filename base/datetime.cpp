/*
 * Converts between local calendar times, file times, C library time values and 32-bit seconds, and
 * checks and prints dates. A DateTime starts from one representation, works out the other from the
 * bias when it is first needed and then keeps both. The 32-bit seconds count from a base that is
 * computed once per process. The standard offset is cached as well, while daylight saving is
 * looked up per moment.
 */
#include "base/datetime.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "base/exception.h"

namespace mvb {

namespace {

constexpr std::int64_t kCode = 1313;  // "Invalid date/time: %1"
constexpr std::uint64_t kTicksPerMinute = 600000000;
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::uint64_t kFileTimeOf1970 = 116444736000000000;
constexpr std::uint32_t kOutOfRange = 0xFFFFFFFE;

// mktime of 2000-01-01 00:00:00 local standard time, moved by the C
// library's offset of local standard time.
std::uint32_t ComputeSecondsBase() {
    std::tm start = {};
    start.tm_year = 100;
    start.tm_mon = 0;
    start.tm_mday = 1;
    start.tm_isdst = 0;
    std::int64_t base = static_cast<std::int64_t>(std::mktime(&start));
    long offset = 0;
    // In a zone one hour ahead of UTC, mktime gives 946681200, and an offset of -3600 brings that
    // to 946684800.
    if (os::LocalStandardOffset(offset)) base -= offset;
    return static_cast<std::uint32_t>(base);
}

// Filled by the first LocalBias call; two threads racing on it store the
// same value.
std::atomic<std::int32_t> standardBias{kNoBias};

std::int32_t TheStandardBias() {
    std::int32_t value = standardBias.load(std::memory_order_acquire);
    if (value == kNoBias) {
        std::int32_t bias = 0;
        // The sign is turned round: a zone bias of -60 is stored as 60. If the query fails, 0 is
        // stored and local time counts as UTC.
        value = os::TimeZoneBias(bias) ? -bias : 0;
        standardBias.store(value, std::memory_order_release);
    }
    return value;
}

std::tm CalendarRecord(const SystemTime& time) {
    std::tm record = {};
    record.tm_year = time.year - 1900;
    record.tm_mon = time.month - 1;
    record.tm_mday = time.day;
    record.tm_hour = time.hour;
    record.tm_min = time.minute;
    record.tm_sec = time.second;
    // Makes mktime read the fields as standard time, whatever the season.
    record.tm_isdst = 0;
    return record;
}

bool IsRealDate(unsigned year, unsigned month, unsigned day) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it is used as an index into kDays.
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && leap ? 29u : kDays[month - 1]);
}

// `time` moved by `minutes`; false when the result would leave the range of
// file times (0 to 0x7FFFFFFFFFFFFFFF) instead of wrapping around.
bool Shifted(std::uint64_t time, std::int64_t minutes, std::uint64_t& result) {
    constexpr std::uint64_t kLast = 0x7FFFFFFFFFFFFFFFull;
    const std::uint64_t ticks = static_cast<std::uint64_t>(minutes < 0 ? -minutes : minutes) * kTicksPerMinute;
    // Both limits are tested before the arithmetic. A time above kLast would make kLast - time
    // wrap, so it is refused first. Time 0 moved by -60 minutes needs 36000000000 ticks, more than
    // there are, and gives false.
    if (time > kLast) return false;
    if (minutes >= 0 ? ticks > kLast - time : ticks > time) return false;
    result = minutes >= 0 ? time + ticks : time - ticks;
    return true;
}

[[noreturn]] void Fail(const String& detail) { throw Exception(kCode, detail); }

String Printed(const char* format, unsigned a, unsigned b, unsigned c, unsigned d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}

}  // namespace

// Computed once, by the first user, even when that is a static initialiser
// of another part of the library.
std::uint32_t Base() {
    static const std::uint32_t base = ComputeSecondsBase();
    return base;
}

// Forces the computation during static initialisation at the latest. The functions below call
// Base() instead of reading this constant, which an earlier static initialiser could still find as
// zero.
const std::uint32_t SecondsBase = Base();

std::int32_t StandardBias() { return standardBias.load(std::memory_order_acquire); }

// Relies on mktime normalising impossible dates: 2023-2-30 comes back as 2 March, so the fields no
// longer match the input. Noon keeps an hour's daylight saving correction from moving the day.
void DateTime::ValidateDate(unsigned year, unsigned month, unsigned day) {
    std::tm record = {};
    record.tm_hour = 12;
    record.tm_isdst = 0;
    record.tm_year = static_cast<int>(year) - 1900;
    record.tm_mon = static_cast<int>(month) - 1;
    record.tm_mday = static_cast<int>(day);
    std::mktime(&record);
    const bool unchanged = record.tm_year == static_cast<int>(year) - 1900 &&
                           record.tm_mon == static_cast<int>(month) - 1 && record.tm_mday == static_cast<int>(day);
    // The calendar check also rejects impossible dates the C library cannot
    // normalise (outside the range of its mktime).
    if (!unchanged || !IsRealDate(year, month, day)) Fail(Printed("%u-%u-%u", year, month, day, 0));
}

void DateTime::ValidateTime(unsigned hour, unsigned minute, unsigned second, unsigned milliseconds) {
    // Second 60 is refused, so a leap second cannot be represented.
    if (hour <= 23 && minute <= 59 && second <= 59 && milliseconds <= 999) return;
    Fail(Printed("%u:%02u:%02u.%03u", hour, minute, second, milliseconds));
}

DateTime::DateTime(const SystemTime& time, std::int32_t initialBias) : bias(initialBias) {
    ValidateDate(time.year, time.month, time.day);
    ValidateTime(time.hour, time.minute, time.second, time.milliseconds);
    localTime = time;
    localTimeValid = 1;
    // LocalBias reads localTime and its flag, so both must be set before this call.
    if (bias == kNoBias) bias = LocalBias();
}

// Nothing is checked here. A file time above the permitted range only shows up as "conversion
// fail" when the local time is asked for.
DateTime::DateTime(std::uint64_t time, std::int32_t initialBias) : fileTimeValid(1), bias(initialBias), fileTime(time) {}

std::int32_t DateTime::LocalBias() const {
    const std::int32_t standard = TheStandardBias();
    std::int64_t t;
    if (localTimeValid) {
        std::tm record = CalendarRecord(localTime);
        t = static_cast<std::int64_t>(std::mktime(&record));
    } else if (fileTimeValid) {
        // The detour through 32-bit seconds replaces a moment outside their range by the last one
        // inside it, and daylight saving is then looked up for that moment.
        t = SecondsToTimeT(TimeTToSeconds(FileTimeToTimeT(fileTime)));
    } else {
        return standard;
    }
    return os::IsDaylightSaving(t) ? standard + 60 : standard;
}

void DateTime::ToFileTime() {
    if (fileTimeValid) return;
    if (!localTimeValid) Fail("not set");
    std::uint64_t result;
    std::uint64_t utc;
    // UTC is local time minus the bias: 14:05 at bias 60 becomes 13:05. FormatIso can be used for
    // the failure text because the local time is known to be valid here, so it does not convert
    // again.
    if (!os::SystemTimeToFileTime(localTime, result) || !Shifted(result, -static_cast<std::int64_t>(bias), utc))
        Fail(FormatIso(false));
    fileTime = utc;
    fileTimeValid = 1;
}

void DateTime::ToLocalTime() {
    if (localTimeValid) return;
    if (!fileTimeValid) Fail("not set");
    std::uint64_t local;
    // The opposite direction adds the bias. The flag is set only after both steps succeed, so a
    // partly written localTime is not taken as valid.
    if (!Shifted(fileTime, bias, local) || !os::FileTimeToSystemTime(local, localTime)) Fail("conversion fail");
    localTimeValid = 1;
}

String DateTime::FormatIso(bool withT) {
    ToLocalTime();
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u%c%02u:%02u:%02u", static_cast<unsigned>(localTime.year),
                  static_cast<unsigned>(localTime.month), static_cast<unsigned>(localTime.day), withT ? 'T' : ' ',
                  static_cast<unsigned>(localTime.hour), static_cast<unsigned>(localTime.minute),
                  static_cast<unsigned>(localTime.second));
    return buffer;
}

String DateTime::FormatShort(bool withTime) {
    ToLocalTime();
    static const char kMonths[] = "Jan\tFeb\tMar\tApr\tMay\tJun\tJul\tAug\tSep\tOct\tNov\tDec";
    // A month outside 1 to 12 is shown as January, which keeps the offset inside the table. Each
    // name takes 4 characters with its tab, so month 10 starts at 36, "Oct".
    const unsigned month = localTime.month >= 1 && localTime.month <= 12 ? localTime.month : 1;
    const String name(kMonths + 4 * (month - 1), 3);
    char buffer[33];
    int length = std::snprintf(buffer, sizeof buffer, "%02u%s%02u", localTime.year % 100u, name.c_str(),
                               static_cast<unsigned>(localTime.day));
    // snprintf returns the length it needed, so the time is appended only if the date part fitted
    // whole.
    if (withTime && length > 0 && static_cast<std::size_t>(length) < sizeof buffer)
        std::snprintf(buffer + length, sizeof buffer - length, "/%02u:%02u:%02u", static_cast<unsigned>(localTime.hour),
                      static_cast<unsigned>(localTime.minute), static_cast<unsigned>(localTime.second));
    return buffer;
}

std::uint64_t TimeTToFileTime(std::int64_t timeValue) {
    return static_cast<std::uint64_t>(timeValue) * kTicksPerSecond + kFileTimeOf1970;
}

std::int64_t FileTimeToTimeT(std::uint64_t fileTime) {
    // Signed arithmetic gives negative values before 1970. Division cuts towards zero, so half a
    // second before 1970 yields 0.
    return (static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(kFileTimeOf1970)) /
           static_cast<std::int64_t>(kTicksPerSecond);
}

std::uint64_t SecondsToFileTime(std::uint32_t seconds) {
    return TimeTToFileTime(static_cast<std::int64_t>(seconds) + Base());
}

std::int64_t SecondsToTimeT(std::uint32_t seconds) {
    // 0xFFFFFFFF is not added as a count but yields the base itself.
    if (seconds < 0xFFFFFFFF) return static_cast<std::int64_t>(seconds) + Base();
    return Base();
}

std::uint32_t TimeTToSeconds(std::int64_t timeValue) {
    // The subtraction is unsigned, so a moment before the base wraps to a huge number. One
    // comparison thus catches both ends: one second before the base gives 0xFFFFFFFE, just as a
    // moment too late does.
    const auto d = static_cast<std::uint64_t>(timeValue) - Base();
    return d < 0xFFFFFFFF ? static_cast<std::uint32_t>(d) : kOutOfRange;
}

std::uint32_t FileTimeToSeconds(std::uint64_t fileTime) { return TimeTToSeconds(FileTimeToTimeT(fileTime)); }

}  // namespace mvb
