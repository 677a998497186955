// The forms of the key file's texts and numbers: trimming and splitting,
// UTF-8 and modified UTF-8, texts as messages quote them, numbers and the
// kept names of numbered values.
#include <cstdio>

#include "sim/key_file/reader.h"

namespace tzsim::reader {

std::string Trim(const std::string& text) {
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

namespace {

// The length of the UTF-8 sequence at `p` (n bytes left), or 0 when no
// character starts there: a stray or missing continuation byte, an
// overlong form, a surrogate, a code point past U+10FFFF.
std::size_t Utf8Length(const unsigned char* p, std::size_t n) {
    const unsigned c = p[0];
    if (c < 0x80) return 1;
    std::size_t length;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (n < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return length;
}

// The length of a character that only modified UTF-8 writes, at `p` (n
// bytes left), or 0: U+0000 as C0 80, and a character past U+FFFF as its
// surrogate pair, each half in three bytes.
std::size_t ModifiedUtf8Length(const unsigned char* p, std::size_t n) {
    if (n >= 2 && p[0] == 0xC0 && p[1] == 0x80) return 2;
    auto half = [&](std::size_t at, unsigned low, unsigned high) {
        return n >= at + 3 && p[at] == 0xED && p[at + 1] >= low && p[at + 1] <= high && p[at + 2] >= 0x80 &&
               p[at + 2] <= 0xBF;
    };
    return half(0, 0xA0, 0xAF) && half(3, 0xB0, 0xBF) ? 6 : 0;
}

}  // namespace

std::string Escaped(const std::string& text) {
    std::string shown;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        if (characters == kShownCharacters) return shown + "...";
        const unsigned char c = p[i];
        const std::size_t length = Utf8Length(p + i, text.size() - i);
        if (c == '\r' || c == '\n' || c == '\t') {
            shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : "\\t";
        } else if (length == 0 || c < 0x20 || c == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else {
            shown.append(text, i, length);
            i += length;
            continue;
        }
        ++i;
    }
    return shown;
}

std::string Shown(const std::string& text) { return "\"" + Escaped(text) + "\""; }

// What keeps a text from reaching a caller as it is written, or null. The
// callers turn the runtime's texts into Java strings as modified UTF-8, so
// a text is in that form: UTF-8 without a NUL byte (a zero-terminated text
// ends there) and without 4-byte sequences (modified UTF-8 has none, they
// come out mangled); U+0000 and the characters past U+FFFF in the forms
// modified UTF-8 gives them (C0 80, a surrogate pair of two 3-byte halves).
const char* TextProblem(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        if (p[i] == 0) return "NUL";
        std::size_t length = ModifiedUtf8Length(p + i, text.size() - i);
        if (length == 0) length = Utf8Length(p + i, text.size() - i);
        if (length == 0) return "UTF-8";
        if (length == 4) return "U+FFFF";
        i += length;
    }
    return nullptr;
}

// The name under which a value is kept: a numbered name without leading
// zeros ("Entry01" is "Entry1"), every other name as written.
std::string Key(const std::string& name) {
    for (const char* prefix : kNumbered) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        if (name.size() <= n + 1 || name.compare(0, n, prefix) != 0 || name[n] != '0') continue;
        if (name.find_first_not_of("0123456789", n) != std::string::npos) continue;
        const std::size_t digit = name.find_first_not_of('0', n);
        return name.substr(0, n) + (digit == std::string::npos ? "0" : name.substr(digit));
    }
    return name;
}

// Decimal digits, or hexadecimal ones after 0x; nothing else, no sign.
bool ParseNumber(const std::string& text, std::uint64_t& number) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::size_t start = hex ? 2 : 0;
    if (text.size() <= start) return false;
    number = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        number = number * (hex ? 16 : 10) + digit;
        if (number > kMax32 + 1) return false;  // far out of every range; no overflow
    }
    return true;
}

}  // namespace tzsim::reader
