// UTF-8 text and its conversion into narrow (ANSI) and wide (UTF-16) text.
// The conversions only decode; malformed input becomes U+FFFD and never
// makes them fail.
#pragma once

#include <cstddef>
#include <vector>

#include "base/string.h"

namespace mvb {

// A UTF-8 byte string: when not empty, the text bytes and one zero byte.
class Utf8 {
public:
    Utf8() = default;
    Utf8(const char* bytes, std::size_t count) { Assign(bytes, count); }

    // The text becomes the first `count` bytes, cut before the first zero
    // byte among them; null or 0 makes it empty.
    void Assign(const char* bytes, std::size_t count);
    std::size_t Length() const { return bytes.empty() ? 0 : bytes.size() - 1; }
    const char* CStr() const { return bytes.empty() ? "" : bytes.data(); }

private:
    std::vector<char> bytes;
};

template <class Source, class Target>
class Utf8Conversion;

// UTF-8 to UTF-16.
template <>
class Utf8Conversion<Utf8, WideString> {
public:
    virtual ~Utf8Conversion() = default;
    static const Utf8Conversion& Instance();
    // Makes `target` the decoded text; returns the number of wide
    // characters (0 for empty input or failure).
    std::size_t Convert(const Utf8& source, WideString& target) const;
};

// UTF-8 to narrow text in the ANSI code page.
template <>
class Utf8Conversion<Utf8, String> {
public:
    virtual ~Utf8Conversion() = default;
    static const Utf8Conversion& Instance();
    // Makes `target` the text in the ANSI code page; characters it lacks
    // become its default character. Returns the number of bytes (0 for
    // empty input or failure).
    std::size_t Convert(const Utf8& source, String& target) const;
};

// The narrow (default) or wide form of a UTF-8 text, through the shared
// converters: FromUtf8(text), FromUtf8<WideString>(text).
template <class Target = String>
Target FromUtf8(const Utf8& utf8) {
    Target target;
    Utf8Conversion<Utf8, Target>::Instance().Convert(utf8, target);
    return target;
}

// ANSI text of UTF-8 bytes (cut at the first zero byte) and of UTF-16 code
// units stored little-endian (units of two bytes at `bytes`, cut at the
// first zero unit).
String AnsiFromUtf8(const char* bytes, std::size_t count);
String AnsiFromUtf16Le(const unsigned char* bytes, std::size_t units);

// The same conversions appended to `out`, a part at a time: a part ends
// before an ASCII character, so no sequence, surrogate pair or combining
// mark is split, and no wide copy of the whole text is made. `out` grows by
// about the size of the result (room is reserved once for the whole text).
void AppendAnsiOfUtf8(const char* bytes, std::size_t count, String& out);
void AppendAnsiOfUtf16(const unsigned char* bytes, std::size_t units, bool bigEndian, String& out);

// The other way: UTF-8 bytes, and UTF-16 code units stored little- or
// big-endian, of ANSI text (no byte-order mark).
String Utf8FromAnsi(const char* text, std::size_t count);
String Utf16FromAnsi(const char* text, std::size_t count, bool bigEndian);
// Appended to `out`; ASCII text is copied without a conversion.
void AppendUtf8OfAnsi(const char* text, std::size_t count, String& out);
void AppendUtf16OfAnsi(const char* text, std::size_t count, bool bigEndian, String& out);

}  // namespace mvb
