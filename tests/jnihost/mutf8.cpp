#include "mutf8.h"

namespace jnihost {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

}  // namespace

bool IsModifiedUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
        } else if ((lead & 0xe0) == 0xc0) {
            if (!IsContinuation(p[1])) return false;
            const unsigned value = ((lead & 0x1fu) << 6) | (p[1] & 0x3fu);
            if (value < 0x80 && value != 0) return false;  // overlong, except C0 80
            p += 2;
        } else if ((lead & 0xf0) == 0xe0) {
            if (!IsContinuation(p[1]) || !IsContinuation(p[2])) return false;
            const unsigned value = ((lead & 0x0fu) << 12) | ((p[1] & 0x3fu) << 6) | (p[2] & 0x3fu);
            if (value < 0x800) return false;  // overlong
            p += 3;
        } else {
            return false;  // four-byte forms and stray continuation bytes
        }
    }
    return true;
}

std::u16string DecodeModifiedUtf8(const char* text) {
    std::u16string units;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            units.push_back(lead);
            ++p;
        } else if ((lead & 0xe0) == 0xc0) {
            units.push_back(static_cast<char16_t>(((lead & 0x1fu) << 6) | (p[1] & 0x3fu)));
            p += 2;
        } else {
            units.push_back(static_cast<char16_t>(((lead & 0x0fu) << 12) | ((p[1] & 0x3fu) << 6) | (p[2] & 0x3fu)));
            p += 3;
        }
    }
    return units;
}

std::string EncodeModifiedUtf8(const char16_t* text, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned unit = text[i];
        if (unit != 0 && unit < 0x80) {
            bytes.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            bytes.push_back(static_cast<char>(0xc0 | (unit >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3f)));
        } else {
            bytes.push_back(static_cast<char>(0xe0 | (unit >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3f)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3f)));
        }
    }
    return bytes;
}

std::string EncodeModifiedUtf8(const std::u16string& text) { return EncodeModifiedUtf8(text.data(), text.size()); }

}  // namespace jnihost
