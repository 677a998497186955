/*
 * Turns numbers, lists and bytes into text, and decimal text back into numbers without reporting
 * errors: parsing stops at the first character that does not fit, and text without digits gives 0.
 * Both 32-bit parsers skip white space and sign, then collect a magnitude up to a limit, and
 * differ in how they treat overflow and sign.
 */
#include "profiling/value_text.h"

#include <cstdlib>

namespace mvb {

namespace {

// A fixed set, so the result does not depend on the current locale.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips white space and an optional sign; returns true for a minus.
bool SkipToDigits(const char*& p) {
    while (IsCSpace(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    return negative;
}

// Decimal magnitude, saturated at limit; sets overflow when it exceeded it.
std::uint64_t DecimalMagnitude(const char* p, std::uint64_t limit, bool& overflow) {
    std::uint64_t value = 0;
    overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned digit = static_cast<unsigned>(*p - '0');
        // Tests value * 10 + digit against the limit without overflowing itself. With limit
        // 4294967295 and value 429496729, digit 5 passes and 6 does not. After that value stands
        // still, and the caller puts in the limit.
        if (overflow || value > (limit - digit) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 + digit;
    }
    return value;
}

template <typename T, typename Parse>
void ParseList(const String& text, std::vector<T>& out, Parse parse) {
    out.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(",;", start);
        if (end == String::npos) end = text.size();
        // An empty item ends the list: "1,,2" gives just 1, while the final comma of "1,2," does
        // no harm.
        if (end == start) break;
        out.push_back(parse(text.substr(start, end - start)));
        start = end + 1;
    }
}

template <typename T>
String ListText(const std::vector<T>& values) {
    String text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace

String UIntText(std::uint64_t value) { return std::to_string(value); }
String IntText(std::int64_t value) { return std::to_string(value); }

std::uint32_t ParseUInt32(const String& text) {
    const char* p = text.c_str();
    bool negative = SkipToDigits(p);
    bool overflow;
    std::uint64_t magnitude = DecimalMagnitude(p, UINT32_MAX, overflow);
    if (overflow) return UINT32_MAX;
    std::uint32_t value = static_cast<std::uint32_t>(magnitude);
    // A minus wraps modulo 2^32, so "-1" gives 4294967295. Overflow was tested first and gives the
    // maximum for either sign.
    return negative ? 0u - value : value;
}

std::int32_t ParseInt32Low(const String& text) {
    const char* p = text.c_str();
    bool negative = SkipToDigits(p);
    bool overflow;
    // The magnitude of INT64_MIN is one more than INT64_MAX.
    std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    std::uint64_t magnitude = DecimalMagnitude(p, limit, overflow);
    if (overflow) magnitude = limit;
    std::uint64_t pattern = negative ? 0 - magnitude : magnitude;
    // Keeps the low 32 bits: "4294967297" gives 1. Text beyond the 64-bit range is held at the
    // limit first, so it gives -1 when positive and 0 when negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
}

std::uint64_t ParseUInt64Auto(const String& text) {
    // Base 0 takes the radix from the prefix: "0x10" is 16, "010" is 8 and "10" is 10.
    return std::strtoull(text.c_str(), nullptr, 0);
}

String IntListText(const std::vector<std::int32_t>& values) { return ListText(values); }
String UIntListText(const std::vector<std::uint32_t>& values) { return ListText(values); }

void ParseIntList(const String& text, std::vector<std::int32_t>& out) {
    ParseList(text, out, ParseInt32Low);
}

void ParseUIntList(const String& text, std::vector<std::uint32_t>& out) {
    ParseList(text, out, ParseUInt32);
}

String HexText(const void* bytes, std::size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    String text(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        // The high half comes first: byte 0x1F becomes "1F".
        text[2 * i] = digits[b[i] >> 4];
        text[2 * i + 1] = digits[b[i] & 15];
    }
    return text;
}

}  // namespace mvb
