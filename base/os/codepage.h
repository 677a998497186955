// Code-page services: UTF-8 and the ANSI code page to and from UTF-16, and
// the ANSI upper-case mapping. The counts and results follow the Windows
// calls: a result of 0 is a failure (or nothing to convert).
#pragma once

#include <cstddef>

#include "base/string.h"

namespace mvb::os {

// Decodes `count` UTF-8 bytes into UTF-16 with the platform decoder (no
// strict flag: malformed sequences become U+FFFD). With a null `out` only
// the number of units is returned; otherwise at most `capacity` units are
// written and their number returned.
std::size_t Utf8ToWide(const char* bytes, std::size_t count, WideChar* out, std::size_t capacity);

// Decodes `count` bytes of ANSI text into UTF-16, one unit per byte; null
// `out` as for Utf8ToWide.
std::size_t AnsiToWide(const char* bytes, std::size_t count, WideChar* out, std::size_t capacity);

// Encodes `count` UTF-16 units into the ANSI code page; characters the code
// page lacks become its default character, never a best-fit look-alike.
// `compositeCheck` first joins a base character and a following combining
// mark into the precomposed character where one exists. With a null `out`
// only the number of bytes is returned; 0 means failure, also when
// `capacity` is too small.
std::size_t WideToAnsi(const WideChar* units, std::size_t count, bool compositeCheck, char* out,
                       std::size_t capacity);

// Upper-cases `count` bytes of ANSI text in place.
void UpperCaseAnsi(char* text, std::size_t count);

}  // namespace mvb::os
