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

int CompareNoCase(const String& a, const String& b) {
    String upperA = a;
    String upperB = b;
    if (!upperA.empty()) os::UpperCaseAnsi(&upperA[0], upperA.size());
    if (!upperB.empty()) os::UpperCaseAnsi(&upperB[0], upperB.size());
    const std::size_t common = upperA.size() < upperB.size() ? upperA.size() : upperB.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(upperA[i]);
        const auto y = static_cast<unsigned char>(upperB[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (upperA.size() == upperB.size()) return 0;
    return upperA.size() < upperB.size() ? -1 : 1;
}

String FromWide(const WideString& wide) { return FromWide(wide.data(), wide.size()); }

String FromWide(const WideChar* wide, std::size_t count) { return detail::FromWideWith(wide, count, os::WideToAnsi); }

String detail::FromWideWith(const WideChar* wide, std::size_t count, WideToAnsiFunction convert) {
    if (wide == nullptr || count == 0) return String();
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
        token.swap(rest);
    } else {
        token = rest.substr(0, at);
        rest.erase(0, at + 1);
    }
    return token;
}

}  // namespace mvb
