// Text forms of numbers, number lists and byte values shared by the
// text-based back-ends of the configuration store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/string.h"

namespace mvb {

// Decimal text of a number; signed numbers are written as the unsigned form
// of their 32-bit pattern where a back-end stores them that way.
String UIntText(std::uint64_t value);
String IntText(std::int64_t value);

// Conversions of a stored text back into numbers, as the C library reads
// them: leading white space skipped, optional sign, stop at the first
// character that is not a digit, an empty text gives 0.
// ParseUInt32: unsigned 32-bit, a magnitude out of range gives 4294967295.
std::uint32_t ParseUInt32(const String& text);
// ParseInt32Low: signed 64-bit conversion, of which the low 32 bits count.
std::int32_t ParseInt32Low(const String& text);
// ParseUInt64Auto: unsigned 64-bit with automatic base (0x hexadecimal,
// leading 0 octal, otherwise decimal).
std::uint64_t ParseUInt64Auto(const String& text);

// Number lists: elements joined by "," without blanks.
String IntListText(const std::vector<std::int32_t>& values);
String UIntListText(const std::vector<std::uint32_t>& values);
// Split at "," and ";"; the list ends at the first empty piece.
void ParseIntList(const String& text, std::vector<std::int32_t>& out);
void ParseUIntList(const String& text, std::vector<std::uint32_t>& out);

// Two upper-case hexadecimal digits per byte, high half first.
String HexText(const void* bytes, std::size_t count);

}  // namespace mvb
