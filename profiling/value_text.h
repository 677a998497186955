// Text forms of numbers, number lists and byte values shared by the
// text-based back-ends of the configuration store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvb {

// Decimal text of a number; signed numbers are written as the unsigned form
// of their 32-bit pattern where a back-end stores them that way.
std::string UIntText(std::uint64_t value);
std::string IntText(std::int64_t value);

// Conversions of a stored text back into numbers, as the C library reads
// them: leading white space skipped, optional sign, stop at the first
// character that is not a digit, an empty text gives 0.
// ParseUInt32: unsigned 32-bit, a magnitude out of range gives 4294967295.
std::uint32_t ParseUInt32(const std::string& text);
// ParseInt32Low: signed 64-bit conversion, of which the low 32 bits count.
std::int32_t ParseInt32Low(const std::string& text);
// ParseUInt64Auto: unsigned 64-bit with automatic base (0x hexadecimal,
// leading 0 octal, otherwise decimal).
std::uint64_t ParseUInt64Auto(const std::string& text);

// Number lists: elements joined by "," without blanks.
std::string IntListText(const std::vector<std::int32_t>& values);
std::string UIntListText(const std::vector<std::uint32_t>& values);
// Split at "," and ";"; the list ends at the first empty piece.
void ParseIntList(const std::string& text, std::vector<std::int32_t>& out);
void ParseUIntList(const std::string& text, std::vector<std::uint32_t>& out);

// Two upper-case hexadecimal digits per byte, high half first.
std::string HexText(const void* bytes, std::size_t count);

}  // namespace mvb
