// POSIX: the ANSI code page is Windows-1252, with its upper-case mapping and
// '?' as default character; UTF-8 is decoded with the replacement rules of
// the Windows decoder: every malformed sequence (stray continuation byte,
// truncated sequence, overlong form, encoded surrogate, value above
// U+10FFFF) gives one U+FFFD.
#include "base/os/codepage.h"

#include <cstdint>

namespace mvb::os {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The characters of the bytes 0x80 to 0x9F; the five bytes without a
// character of their own map to the C1 control of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character in Windows-1252, or -1 when it has none.
int AnsiByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return 0x80 + i;
    return -1;
}

char16_t AnsiChar(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
}

// Precomposed characters of Windows-1252 made of a base letter and one
// combining mark.
struct Composition {
    char16_t base;
    char16_t mark;
    char16_t composed;
};

constexpr Composition kCompositions[] = {
    {'A', 0x300, 0xC0}, {'E', 0x300, 0xC8}, {'I', 0x300, 0xCC}, {'O', 0x300, 0xD2}, {'U', 0x300, 0xD9},
    {'a', 0x300, 0xE0}, {'e', 0x300, 0xE8}, {'i', 0x300, 0xEC}, {'o', 0x300, 0xF2}, {'u', 0x300, 0xF9},
    {'A', 0x301, 0xC1}, {'E', 0x301, 0xC9}, {'I', 0x301, 0xCD}, {'O', 0x301, 0xD3}, {'U', 0x301, 0xDA},
    {'Y', 0x301, 0xDD}, {'a', 0x301, 0xE1}, {'e', 0x301, 0xE9}, {'i', 0x301, 0xED}, {'o', 0x301, 0xF3},
    {'u', 0x301, 0xFA}, {'y', 0x301, 0xFD}, {'A', 0x302, 0xC2}, {'E', 0x302, 0xCA}, {'I', 0x302, 0xCE},
    {'O', 0x302, 0xD4}, {'U', 0x302, 0xDB}, {'a', 0x302, 0xE2}, {'e', 0x302, 0xEA}, {'i', 0x302, 0xEE},
    {'o', 0x302, 0xF4}, {'u', 0x302, 0xFB}, {'A', 0x303, 0xC3}, {'N', 0x303, 0xD1}, {'O', 0x303, 0xD5},
    {'a', 0x303, 0xE3}, {'n', 0x303, 0xF1}, {'o', 0x303, 0xF5}, {'A', 0x308, 0xC4}, {'E', 0x308, 0xCB},
    {'I', 0x308, 0xCF}, {'O', 0x308, 0xD6}, {'U', 0x308, 0xDC}, {'a', 0x308, 0xE4}, {'e', 0x308, 0xEB},
    {'i', 0x308, 0xEF}, {'o', 0x308, 0xF6}, {'u', 0x308, 0xFC}, {'y', 0x308, 0xFF}, {'Y', 0x308, 0x178},
    {'A', 0x30A, 0xC5}, {'a', 0x30A, 0xE5}, {'C', 0x327, 0xC7}, {'c', 0x327, 0xE7}, {'S', 0x30C, 0x160},
    {'s', 0x30C, 0x161}, {'Z', 0x30C, 0x17D}, {'z', 0x30C, 0x17E},
};

char16_t Compose(char16_t base, char16_t mark) {
    for (const auto& entry : kCompositions)
        if (entry.base == base && entry.mark == mark) return entry.composed;
    return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one sequence at `text` (with `left` bytes available, at least 1)
// and returns the number of bytes it takes. The rules of the Windows
// decoder:
// - a byte that cannot begin a sequence (80 to C1, F5 to FF) is one
//   malformed sequence;
// - a sequence whose length, told by its first byte, runs past the end of
//   the input is one malformed sequence that takes the continuation bytes
//   left (a byte that is not one is decoded anew, as inside the text: the
//   decoder under Wine drops it, which loses text);
// - the first continuation byte joins the sequence before the checks for
//   overlong forms, surrogates and values above U+10FFFF, so such a start
//   is one malformed sequence of two bytes;
// - a byte that is not a continuation byte ends the malformed sequence
//   before it and is decoded anew.
std::size_t DecodeOne(const unsigned char* text, std::size_t left, char32_t& out) {
    const unsigned char lead = text[0];
    out = kReplacement;
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 1;
    }
    if (length > left) {
        for (std::size_t i = 1; i < left; ++i)
            if (!IsContinuation(text[i])) return i;
        return left;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(text[i])) return i;
        value = (value << 6) | (text[i] & 0x3F);
        if (i == 1) {
            const bool overlong = (length == 3 && value < 0x20) || (length == 4 && value < 0x10);
            const bool surrogate = length == 3 && value >= 0x360 && value < 0x380;
            const bool tooHigh = length == 4 && value >= 0x110;
            if (overlong || surrogate || tooHigh) return 2;
        }
    }
    out = value;
    return length;
}

}  // namespace

std::size_t Utf8ToWide(const char* bytes, std::size_t count, WideChar* out, std::size_t capacity) {
    if (bytes == nullptr || count == 0) return 0;
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t produced = 0;
    auto put = [&](char16_t unit) {
        if (out != nullptr) {
            if (produced >= capacity) return false;
            out[produced] = unit;
        }
        ++produced;
        return true;
    };
    for (std::size_t i = 0; i < count;) {
        char32_t c;
        i += DecodeOne(text + i, count - i, c);
        if (c >= 0x10000) {
            c -= 0x10000;
            if (!put(static_cast<char16_t>(0xD800 + (c >> 10))) || !put(static_cast<char16_t>(0xDC00 + (c & 0x3FF))))
                return 0;
        } else if (!put(static_cast<char16_t>(c))) {
            return 0;
        }
    }
    return produced;
}

std::size_t AnsiToWide(const char* bytes, std::size_t count, WideChar* out, std::size_t capacity) {
    if (bytes == nullptr || count == 0) return 0;
    if (out == nullptr) return count;
    if (capacity < count) return 0;
    for (std::size_t i = 0; i < count; ++i) out[i] = AnsiChar(static_cast<unsigned char>(bytes[i]));
    return count;
}

std::size_t WideToAnsi(const WideChar* units, std::size_t count, bool compositeCheck, char* out,
                       std::size_t capacity) {
    if (units == nullptr || count == 0) return 0;
    std::size_t produced = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char16_t c = units[i];
        if (compositeCheck && i + 1 < count) {
            if (const char16_t composed = Compose(c, units[i + 1])) {
                c = composed;
                ++i;
            }
        }
        const int byte = AnsiByte(c);
        if (out != nullptr) {
            if (produced >= capacity) return 0;
            out[produced] = static_cast<char>(byte >= 0 ? byte : '?');
        }
        ++produced;
    }
    return produced;
}

void UpperCaseAnsi(char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        unsigned char upper = byte;
        if (byte >= 'a' && byte <= 'z') upper = static_cast<unsigned char>(byte - 0x20);
        else if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) upper = static_cast<unsigned char>(byte - 0x20);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E) upper = static_cast<unsigned char>(byte - 0x10);
        else if (byte == 0xFF) upper = 0x9F;
        text[i] = static_cast<char>(upper);
    }
}

}  // namespace mvb::os
