#include "base/utf8.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/os/codepage.h"

namespace mvb {

void Utf8::Assign(const char* text, std::size_t count) {
    std::vector<char> assigned;  // built apart: `text` may point into this object
    if (text != nullptr && count != 0) {
        const void* zero = std::memchr(text, 0, count);
        // For the 5 bytes "ab", zero, "cd" the length is 2, and 3 bytes are stored with the
        // terminator.
        const std::size_t length =
            zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : count;
        assigned.reserve(length + 1);
        assigned.assign(text, text + length);
        assigned.push_back('\0');
    }
    bytes.swap(assigned);
}

const Utf8Conversion<Utf8, WideString>& Utf8Conversion<Utf8, WideString>::Instance() {
    static const Utf8Conversion instance;
    return instance;
}

std::size_t Utf8Conversion<Utf8, WideString>::Convert(const Utf8& source, WideString& target) const {
    target.clear();
    if (source.Length() == 0) return 0;
    // A null buffer of size 0 asks for the number of units needed; the second call fills a buffer
    // of that size.
    const std::size_t units = os::Utf8ToWide(source.CStr(), source.Length(), nullptr, 0);
    if (units < 1) return 0;
    WideString buffer(units, WideChar());
    const std::size_t produced = os::Utf8ToWide(source.CStr(), source.Length(), &buffer[0], units);
    buffer.resize(produced);
    // The target is replaced only now; on the early returns it stays empty from the clear above.
    target.swap(buffer);
    return produced;
}

const Utf8Conversion<Utf8, String>& Utf8Conversion<Utf8, String>::Instance() {
    static const Utf8Conversion instance;
    return instance;
}

std::size_t Utf8Conversion<Utf8, String>::Convert(const Utf8& source, String& target) const {
    target.clear();
    if (source.Length() == 0) return 0;
    WideString wide;
    Utf8Conversion<Utf8, WideString>::Instance().Convert(source, wide);
    // If the decoding gave nothing, wide is empty here and a length of 0 ends the call with an
    // empty target.
    const std::size_t length = os::WideToAnsi(wide.data(), wide.size(), false, nullptr, 0);
    if (length < 1) return 0;
    String buffer(length, '\0');
    const std::size_t produced = os::WideToAnsi(wide.data(), wide.size(), false, &buffer[0], length);
    buffer.resize(produced);
    target.swap(buffer);
    return produced;
}

String AnsiFromUtf8(const char* bytes, std::size_t count) {
    String out;
    AppendAnsiOfUtf8(bytes, count, out);
    return out;
}

String AnsiFromUtf16Le(const unsigned char* bytes, std::size_t units) {
    String out;
    AppendAnsiOfUtf16(bytes, units, false, out);
    return out;
}

namespace {

// Units converted at a time (a part grows past it to the next ASCII
// character).
const std::size_t PartUnits = 1 << 15;

// Appends the ANSI text of wide units; a part the platform cannot convert
// becomes one '?' per unit, as FromWide does.
void AppendAnsiOfWide(const WideChar* wide, std::size_t units, bool compositeCheck, std::vector<char>& room,
                      String& out) {
    if (units == 0) return;
    room.resize(2 * units + 2);
    const std::size_t produced = os::WideToAnsi(wide, units, compositeCheck, room.data(), room.size());
    if (produced == 0)
        out.append(units, '?');
    else
        out.append(room.data(), produced);
}

}  // namespace

// UTF-8 is converted without the composite check, UTF-16 with it, as the
// conversions of whole texts do (Utf8Conversion and FromWide).
void AppendAnsiOfUtf8(const char* bytes, std::size_t count, String& out) {
    if (bytes == nullptr) return;
    if (const void* zero = std::memchr(bytes, 0, count))
        count = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes);
    if (count == 0) return;
    out.reserve(out.size() + count);  // never more ANSI bytes than UTF-8 bytes
    std::vector<WideChar> wide;
    std::vector<char> room;
    for (std::size_t at = 0; at < count;) {
        std::size_t end = count - at > PartUnits ? at + PartUnits : count;
        while (end < count && static_cast<unsigned char>(bytes[end]) >= 0x80) ++end;
        wide.resize(end - at);  // no more units than bytes
        const std::size_t units = os::Utf8ToWide(bytes + at, end - at, wide.data(), wide.size());
        AppendAnsiOfWide(wide.data(), units, false, room, out);
        at = end;
    }
}

void AppendAnsiOfUtf16(const unsigned char* bytes, std::size_t units, bool bigEndian, String& out) {
    if (bytes == nullptr) return;
    auto unit = [&](std::size_t i) {
        return static_cast<WideChar>(bigEndian ? (bytes[2 * i] << 8) | bytes[2 * i + 1]
                                               : bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    for (std::size_t i = 0; i < units; ++i)
        if (unit(i) == 0) {
            units = i;
            break;
        }
    if (units == 0) return;
    out.reserve(out.size() + units);
    std::vector<WideChar> wide;
    std::vector<char> room;
    for (std::size_t at = 0; at < units;) {
        std::size_t end = units - at > PartUnits ? at + PartUnits : units;
        while (end < units && unit(end) >= 0x80) ++end;
        wide.resize(end - at);
        for (std::size_t i = at; i < end; ++i) wide[i - at] = unit(i);
        AppendAnsiOfWide(wide.data(), wide.size(), true, room, out);
        at = end;
    }
}

namespace {

std::vector<WideChar> WideOfAnsi(const char* text, std::size_t count) {
    // One unit per input byte is the room offered; the resize then cuts the vector to the units
    // really written.
    std::vector<WideChar> wide(count);
    wide.resize(os::AnsiToWide(text, count, wide.data(), wide.size()));
    return wide;
}

}  // namespace

String Utf8FromAnsi(const char* text, std::size_t count) {
    const std::vector<WideChar> wide = WideOfAnsi(text, count);
    String out;
    // Only a first estimate: a text of three-byte characters outgrows it and the string
    // reallocates.
    out.reserve(wide.size() * 3 / 2);
    auto put = [&out](std::uint32_t v) { out += static_cast<char>(v); };
    for (std::size_t i = 0; i < wide.size(); ++i) {
        std::uint32_t c = wide[i];
        // A high surrogate followed by a low one is joined and both units are consumed: 0xD83D
        // 0xDE00 gives 0x1F600. An unpaired surrogate stays as it is and takes the three-byte form
        // below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // For example, 0x20AC becomes 0xE2 0x82 0xAC.
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    return out;
}

String Utf16FromAnsi(const char* text, std::size_t count, bool bigEndian) {
    const std::vector<WideChar> wide = WideOfAnsi(text, count);
    String out(wide.size() * 2, '\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const unsigned u = wide[i];
        // 0x20AC is stored as 0x20 0xAC in big-endian order and as 0xAC 0x20 in little-endian
        // order; surrogate pairs need no special care, since each unit is stored by itself.
        out[2 * i] = static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
        out[2 * i + 1] = static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
    }
    return out;
}

namespace {

bool IsAscii(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

}  // namespace

// ANSI text beyond ASCII is converted as a whole: in a double-byte code page
// a trail byte may be an ASCII byte.
void AppendUtf8OfAnsi(const char* text, std::size_t count, String& out) {
    if (IsAscii(text, count))
        out.append(text, count);
    else
        out += Utf8FromAnsi(text, count);
}

void AppendUtf16OfAnsi(const char* text, std::size_t count, bool bigEndian, String& out) {
    if (!IsAscii(text, count)) {
        out += Utf16FromAnsi(text, count, bigEndian);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (bigEndian) out += '\0';
        out += text[i];
        if (!bigEndian) out += '\0';
    }
}

}  // namespace mvb
