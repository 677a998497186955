/*
 * Supplies the shared constant strings, upper-casing and comparison through one byte table,
 * wide-to-narrow conversion and the tokenizer. The table is filled once from the system's mapping,
 * so later case work is one lookup per byte without a system call. Both FromWide forms end in
 * FromWideWith, which takes the conversion as an argument.
 */
#include "base/string.h"

#include <vector>

#include "base/os/codepage.h"

namespace mvb {

const String& EmptyString() {
    static const String value;
    return value;
}

const String& LineEnd() {
    static const String value("\r\n");
    return value;
}

const String& PathSeparator() {
    static const String value("\\");
    return value;
}

const String& PathSeparators() {
    static const String value("\\/");
    return value;
}

// The mapping of single-byte code pages is one of bytes: a text maps byte by
// byte as it maps whole.
const unsigned char* AnsiUpperTable() {
    static const struct Table {
        unsigned char map[256];
        Table() {
            char bytes[256];
            for (unsigned i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
            // Byte 0 is left out of the mapped text and keeps its own value.
            os::UpperCaseAnsi(bytes + 1, 255);
            for (unsigned i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(bytes[i]);
        }
    } table;
    return table.map;
}

void AnsiUpper(String& text) {
    const unsigned char* map = AnsiUpperTable();
    for (char& c : text) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
}

int CompareNoCase(const String& a, const String& b) {
    const unsigned char* upper = AnsiUpperTable();
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Unsigned bytes index the table and decide the order, so a mapped 0x80 sorts after 'Z'
        // even where char is signed.
        const unsigned char x = upper[static_cast<unsigned char>(a[i])];
        const unsigned char y = upper[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

String FromWide(const WideString& wide) { return FromWide(wide.data(), wide.size()); }

String FromWide(const WideChar* wide, std::size_t count) { return detail::FromWideWith(wide, count, os::WideToAnsi); }

String detail::FromWideWith(const WideChar* wide, std::size_t count, WideToAnsiFunction convert) {
    if (wide == nullptr || count == 0) return String();
    // Room for two bytes per unit and a terminator: 3 units give 8 bytes. The result is read up to
    // the first zero, so a zero unit cuts the text.
    std::vector<char> buffer(2 * count + 2, '\0');
    if (convert(wide, count, true, buffer.data(), buffer.size()) == 0) return String(count, '?');
    return String(buffer.data());
}

StringTokenizer::StringTokenizer(const String& text, const String& separators)
    : separators(separators), rest(text) {}

String StringTokenizer::Next() {
    const std::size_t at = separators.empty() ? String::npos : rest.find_first_of(separators);
    String token;
    if (at == String::npos) {
        // Swapping with the empty token empties the rest, which makes Done true.
        token.swap(rest);
    } else {
        token = rest.substr(0, at);
        // The separator goes with its token: "a," gives "a" and leaves nothing.
        rest.erase(0, at + 1);
    }
    return token;
}

}  // namespace mvb
