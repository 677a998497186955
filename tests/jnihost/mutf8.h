// Modified UTF-8, the text form of JNI: UTF-16 code units, each encoded on
// its own in one to three bytes (a surrogate pair is two three-byte
// sequences), U+0000 as the two bytes C0 80, no zero byte inside a text.
#pragma once

#include <string>

namespace jnihost {

// Whether the zero-terminated text is valid modified UTF-8.
bool IsModifiedUtf8(const char* text);
// The UTF-16 units of a valid modified UTF-8 text.
std::u16string DecodeModifiedUtf8(const char* text);
// The modified UTF-8 form of UTF-16 units.
std::string EncodeModifiedUtf8(const std::u16string& text);
std::string EncodeModifiedUtf8(const char16_t* text, std::size_t count);

}  // namespace jnihost
