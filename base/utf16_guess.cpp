#include "base/utf16_guess.h"

#include <cstring>

namespace mvb {

namespace {

bool IsLineEndByte(unsigned b) { return b == '\r' || b == '\n'; }

// What bytes without a mark look like read as UTF-16 in one byte order.
struct Utf16Reading {
    bool possible = false;  // nothing in them that UTF-16 text cannot hold
    std::size_t units = 0;
    std::size_t latin = 0;      // U+0001 to U+00FF: a zero high byte
    std::size_t zeroLow = 0;    // U+xx00 (xx not 0): a zero low byte
    std::size_t lineEnds = 0;   // CR and LF units
    std::size_t strayLineEndBytes = 0;  // other units with a CR or LF byte
    std::size_t strayLineEndLow = 0;    // the same with it in the low byte
    std::size_t marks = 0;              // "[", "]", "=", ";" and "#" units
};

// Reads bytes (an even count of them) as UTF-16. Not possible: a NUL unit
// (no editor writes one; it is what NUL padding or binary data gives), a
// control character other than tab, CR and LF, a surrogate out of its pair,
// U+FFFE or U+FFFF (not characters; U+FFFE is a mark of the other order),
// and U+0A0D (not a character either: an ANSI CR LF read as one
// little-endian unit).
Utf16Reading ReadAsUtf16(const unsigned char* b, std::size_t count, bool bigEndian) {
    Utf16Reading r;
    r.units = count / 2;
    auto unit = [&](std::size_t i) -> unsigned {
        return bigEndian ? (b[2 * i] << 8) | b[2 * i + 1] : b[2 * i] | (b[2 * i + 1] << 8);
    };
    for (std::size_t i = 0; i < r.units; ++i) {
        const unsigned u = unit(i);
        if (u < 0x20 && u != '\t' && u != '\r' && u != '\n') return r;
        if (u == 0xFFFE || u == 0xFFFF || u == 0x0A0D) return r;
        if (u >= 0xDC00 && u < 0xE000) return r;
        if (u >= 0xD800 && u < 0xDC00) {
            if (i + 1 == r.units) return r;
            const unsigned low = unit(i + 1);
            if (low < 0xDC00 || low >= 0xE000) return r;
            ++i;
            continue;
        }
        if (u == '\r' || u == '\n')
            ++r.lineEnds;
        else if (IsLineEndByte(u & 0xFF) || IsLineEndByte(u >> 8)) {
            ++r.strayLineEndBytes;
            if (IsLineEndByte(u & 0xFF)) ++r.strayLineEndLow;
        }
        if (u == '[' || u == ']' || u == '=' || u == ';' || u == '#') ++r.marks;
        if (u < 0x100)
            ++r.latin;
        else if ((u & 0xFF) == 0)
            ++r.zeroLow;
    }
    r.possible = true;
    return r;
}

// Whether bytes without a mark are UTF-16 text in the order given, told by
// statistics of the whole text, whatever kind of line comes first:
// - The zero bytes lie where this order puts the high byte of a character
//   below U+0100 (ASCII, Latin-1): more such units than units with a zero
//   low byte (U+4E00 and the like), which the other order would give.
// - Line ends are units of their own: when a CR or LF byte is part of
//   another unit (上 is 4E 0A, U+0D0A is 0A 0D), the text has CR or LF units
//   as well; ANSI text read in pairs puts its line ends beside letters.
// - Mostly characters below U+0100 (at least half the units), as text in
//   Latin letters. Or, for text in other scripts (CJK, Hangul, Cyrillic,
//   Greek, Indic), where the INI text's own characters are what is below
//   U+0100 (line ends, brackets, "=", ";"): at least one unit in 64 below
//   U+0100, at least one "[", "]", "=", ";" or "#" unit, and line ends that
//   are units, at least one for every two other units with a CR or LF low
//   byte (as 上); ANSI text read in pairs puts half its line end bytes into
//   such units, has almost no CR or LF unit and its "=" and brackets beside
//   other characters.
//   (Units with a CR or LF high byte are left out of this count: every
//   character of Malayalam is U+0Dxx.)
// ANSI and UTF-8 text has no zero byte at all; an ANSI file with a few
// stray NUL bytes has them in too few places, in both orders, or beside its
// CR LF (U+0A0D, or no CR or LF unit).
bool IsUtf16(const Utf16Reading& r) {
    if (!r.possible || r.latin <= r.zeroLow) return false;
    if (r.strayLineEndBytes > 0 && r.lineEnds == 0) return false;
    if (2 * r.latin >= r.units) return true;
    return r.lineEnds > 0 && r.marks > 0 && r.strayLineEndLow <= 2 * r.lineEnds && 64 * r.latin >= r.units;
}

}  // namespace

Utf16Guess GuessUtf16(const void* data, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    // Only one order can have its zero bytes in the high bytes of most units.
    if (count % 2 != 0 || std::memchr(b, 0, count) == nullptr) return Utf16Guess::No;
    if (IsUtf16(ReadAsUtf16(b, count, false))) return Utf16Guess::LittleEndian;
    if (IsUtf16(ReadAsUtf16(b, count, true))) return Utf16Guess::BigEndian;
    return Utf16Guess::No;
}

}  // namespace mvb
