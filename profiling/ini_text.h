// Small text helpers of the INI back-ends.
#pragma once

#include "base/string.h"

namespace mvb {

// The text without blanks and tabs at both ends.
String TrimBlanksTabs(const String& text);
// The text without blanks at its end (the form in which value names are
// looked up).
String TrimEndBlanks(const String& text);
// The value of a stored text: without its first character (the "=") and
// the blanks after it; empty when nothing else remains.
String StoredValue(const String& raw);
// Whether StoredValue gives a non-empty text.
bool HasStoredValue(const String& raw);

}  // namespace mvb
