// Whether bytes without a byte-order mark are UTF-16 text, told by
// statistics of the whole text as the system's and editors' detection does.
// Shared by the INI store and the private-profile engine.
#pragma once

#include <cstddef>

namespace mvb {

enum class Utf16Guess { No, LittleEndian, BigEndian };

// No for an odd count and for bytes without a zero byte (every ANSI and
// UTF-8 text); otherwise the order in which they read as UTF-16 text, if
// any (rules in utf16_guess.cpp).
Utf16Guess GuessUtf16(const void* bytes, std::size_t count);

}  // namespace mvb
