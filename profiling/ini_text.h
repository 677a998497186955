// Small text helpers of the INI back-ends.
#pragma once

#include <string>

namespace mvb {

// The text without blanks and tabs at both ends.
std::string TrimBlanksTabs(const std::string& text);
// The text without blanks at its end (the form in which value names are
// looked up).
std::string TrimEndBlanks(const std::string& text);
// The value of a stored text: without its first character (the "=") and
// the blanks after it; empty when nothing else remains.
std::string StoredValue(const std::string& raw);
// Whether StoredValue gives a non-empty text.
bool HasStoredValue(const std::string& raw);

}  // namespace mvb
