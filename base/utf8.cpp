/*
 * Converts between UTF-8, UTF-16 and ANSI text, with UTF-16 as the middle form between the other
 * two. Decoding goes through the code-page service, which is called once for the size and once for
 * the text. In the other direction WideOfAnsi widens the ANSI text, and the UTF-8 or UTF-16 bytes
 * are then put together here by hand.
 */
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

String AnsiFromUtf8(const char* bytes, std::size_t count) { return FromUtf8<String>(Utf8(bytes, count)); }

String AnsiFromUtf16Le(const unsigned char* bytes, std::size_t units) {
    std::vector<WideChar> wide(units);
    // Reads 2 * units bytes, so the caller must supply that many; the bytes 0x34 0x12 make the
    // unit 0x1234 on any host.
    for (std::size_t i = 0; i < units; ++i)
        wide[i] = static_cast<WideChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return FromWide(wide.data(), units);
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

}  // namespace mvb
