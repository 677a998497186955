#include "profiling/ini_text.h"

#include "base/exception.h"

namespace mvb {

std::string_view TrimBlanksTabs(std::string_view text) {
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return std::string_view();
    std::size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

// Skips the "=" and the blanks after it, so "=  red" gives "red". A raw text shorter than 2 is
// empty or just the "=" and has no value; a tab after the "=" belongs to the value.
std::string_view StoredValue(std::string_view raw) {
    if (raw.size() < 2) return std::string_view();
    std::size_t b = raw.find_first_not_of(' ', 1);
    return b == std::string_view::npos ? std::string_view() : raw.substr(b);
}

void AssignStoredValue(std::string_view raw, String& out) {
    std::string_view value = StoredValue(raw);
    out.assign(value.data(), value.size());
}

bool HasStoredValue(std::string_view raw) { return !StoredValue(raw).empty(); }

}  // namespace mvb

namespace mvb {

namespace {

bool HasLineBreak(const String& text) { return text.find_first_of("\r\n") != String::npos; }

bool HasNul(const String& text) { return text.find('\0') != String::npos; }

// White space the private-profile format drops at both ends of its lines,
// names and values.
bool IsProfileBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The message shows the name even when the value is at fault.
[[noreturn]] void Refuse(const char* what, const String& name, const char* why) {
    throw Exception(2000, "%1 \"%2\" cannot be stored in an INI file: it " + String(why), what, name);
}

}  // namespace

void CheckSectionName(const String& section, IniFormat format) {
    const char* what = "topic";
    if (HasLineBreak(section)) Refuse(what, section, "holds a line break");
    // Parse ends a header at the first "]", so "a]b" would come back as "a".
    if (section.find(']') != String::npos) Refuse(what, section, "holds \"]\"");
    if (format == IniFormat::PrivateProfile && HasNul(section)) Refuse(what, section, "holds a NUL character");
    bool (*blank)(char) = format == IniFormat::PrivateProfile ? IsProfileBlank : IsBlankOrTab;
    if (!section.empty() && (blank(section.front()) || blank(section.back())))
        Refuse(what, section, "begins or ends with white space");
}

void CheckValueName(const String& name, IniFormat format, bool emptyValue) {
    const char* what = "value name";
    bool (*blank)(char) = format == IniFormat::PrivateProfile ? IsProfileBlank : IsBlankOrTab;
    // Blanks at the ends are passed over, so that the tests for "[" and ";" see the character a
    // reader would find first.
    std::size_t b = 0, e = name.size();
    while (b < e && blank(name[b])) ++b;
    while (e > b && blank(name[e - 1])) --e;
    if (b == e) Refuse(what, name, "is empty");
    if (HasLineBreak(name)) Refuse(what, name, "holds a line break");
    if (name[b] == '[') Refuse(what, name, "begins with \"[\"");
    if (name[b] == ';' && !emptyValue) Refuse(what, name, "begins with \";\" and has a value");
    if (name.find('=') != String::npos) Refuse(what, name, "holds \"=\"");
    // Parse takes the whole line as the name when a quote comes before the "=".
    if (name.find('"') != String::npos) Refuse(what, name, "holds a double quote");
    if (format == IniFormat::PrivateProfile && HasNul(name)) Refuse(what, name, "holds a NUL character");
}

void CheckValue(const String& name, const String& value, IniFormat format) {
    const char* what = "value";
    if (HasLineBreak(value)) Refuse(what, name, "holds a line break");
    if (value.empty()) return;
    if (format == IniFormat::PrivateProfile) {
        if (HasNul(value)) Refuse(what, name, "holds a NUL character");
        if (IsProfileBlank(value.front()) || IsProfileBlank(value.back()))
            Refuse(what, name, "begins or ends with white space");
        // Private-profile reads strip one matching pair of quotes; a lone quote has no partner and
        // passes.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            Refuse(what, name, "is enclosed in quotes");
        return;
    }
    // StoredValue would drop these blanks, while a leading tab survives and is allowed.
    if (value.front() == ' ') Refuse(what, name, "begins with a blank");
    if (IsBlankOrTab(value.back())) Refuse(what, name, "ends with a blank or a tab");
}

}  // namespace mvb
