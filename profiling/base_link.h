// The services of the base library that the configuration store uses:
// ANSI text, the store's failure reports and whole-file access.
#pragma once

#include <cstddef>

#include "base/string.h"

namespace mvb {

// The system's ANSI upper-case mapping, one entry per byte value.
const unsigned char* AnsiUpperTable();
void AnsiUpper(String& text);

// ANSI text of UTF-8 bytes (cut at the first zero byte) and of UTF-16 code
// units stored little-endian.
String AnsiFromUtf8(const char* bytes, std::size_t count);
String AnsiFromUtf16Le(const unsigned char* bytes, std::size_t units);

// Failure reports of the store.
[[noreturn]] void ThrowBadData(const String& name, const String& text);
[[noreturn]] void ThrowNoFileName();
[[noreturn]] void ThrowNoCipher(const String& name);

// Whole-file access of the INI back-end. ReadProfileFile opens an existing
// file for reading or creates a missing one; it returns false (and no
// exception) when the file cannot be opened or read, is empty, or is larger
// than maxBytes. RewriteProfileFile replaces the contents of the file in
// place (creating it if it is missing) and leaves the old contents whole
// when the new text does not fit on the disk; its failures are thrown.
bool ReadProfileFile(const String& path, String& bytes, std::size_t maxBytes);
void RewriteProfileFile(const String& path, const String& text);

}  // namespace mvb
