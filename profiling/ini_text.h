// Small text helpers of the INI back-ends.
#pragma once

#include <string_view>

#include "base/string.h"

namespace mvb {

// The part of a text without blanks and tabs at both ends.
std::string_view TrimBlanksTabs(std::string_view text);
// The form in which the INI back-ends store and look up a value name, the
// same for every call that takes one (reads, writes, ValueExists,
// DeleteValue, of the store and of its topic handles): without blanks and
// tabs at either end.
inline std::string_view ValueKey(std::string_view name) { return TrimBlanksTabs(name); }
// The value of a stored text: without its first character (the "=") and
// the blanks after it; empty when nothing else remains.
std::string_view StoredValue(std::string_view raw);
// StoredValue into out, reusing the room out already has.
void AssignStoredValue(std::string_view raw, String& out);
// Whether StoredValue gives a non-empty text.
bool HasStoredValue(std::string_view raw);

}  // namespace mvb

namespace mvb {

// What an INI text cannot give back as written. The store's own format
// (INI file and memory buffer) and the private-profile format of the
// Windows INI back-end read a line a little differently, so each has its
// rules.
enum class IniFormat { Store, PrivateProfile };

// Each throws mvb::Exception 2000 naming the text and saying why when the
// format would not read it back as written; the store is then unchanged.
// A section name: no CR or LF, no "]", no blank or tab at either end.
void CheckSectionName(const String& section, IniFormat format);
// A value name, as given (the back-ends trim blanks and tabs from both
// ends of names when they write and when they read): not empty, no CR or
// LF, no "=" and no double quote, not beginning with "[", and beginning
// with ";" only without a value (a comment line, read back as written).
void CheckValueName(const String& name, IniFormat format, bool emptyValue = false);
// A value: no CR or LF, no blank at its start, no blank or tab at its end;
// for the private-profile format no white space at either end, no NUL and
// no matching quotes around it.
void CheckValue(const String& name, const String& value, IniFormat format);

}  // namespace mvb
