// Reading a key file. A key file is user input: every line is checked, and
// the first mistake refuses the whole file with a message naming the file,
// the line and what was expected there, rather than simulating a machine
// the author did not mean.
#include "sim/key_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace tzsim {

namespace {

constexpr std::uint64_t kMax32 = 0xFFFFFFFFu, kMax16 = 0xFFFF, kMaxPortNumber = 0x7FFFFFFF;
constexpr std::size_t kMaxClusters = 200;
// What the runtime's records and the callers' buffers hold (the limits of
// docs/key-file.md).
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr std::size_t kMaxList = 0xFFFF;          // cBox, cEntry, usExtMemSize: 16 bits
constexpr std::size_t kMaxPortName = 63;          // the port text of the extended-memory form: 64 bytes
constexpr std::size_t kMaxText = 255;             // 256-byte text buffers; the 548-byte server record
constexpr std::size_t kMaxClusterName = 199;      // one cluster record in the 236-byte cluster list
constexpr std::size_t kMaxUserName = 247;         // one user record in the 284-byte user list
constexpr std::size_t kShownCharacters = 80;      // of a text quoted in a message
// Values numbered by their name; "Entry01" is "Entry1".
const char* const kNumbered[] = {"Entry", "Page", "Cluster", "Users"};

class BadKeyFile : public std::runtime_error {
public:
    BadKeyFile(int line, const std::string& what) : std::runtime_error(what), line(line) {}
    int line;
};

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

// A text from the file as a message shows it: one line of printable text.
// Control characters are escaped (\r, \n, \t, else \xNN), as are bytes that
// are not UTF-8; a text of more than 80 characters is cut, with "...".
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

struct Value {
    std::string name, key, text;  // the name as written and as kept (Key)
    int line = 0;
};

// One section of the file: its values in file order, and the context of
// the messages about it.
class Section {
public:
    Section(std::string title, int line) : title(std::move(title)), line(line) {}

    const std::string& Title() const { return title; }
    int Line() const { return line; }
    const std::vector<Value>& Values() const { return values; }

    // A second spelling of a numbered name ("Entry01" beside "Entry1") is
    // the same value given twice.
    void Add(const std::string& name, const std::string& text, int at) {
        std::string key = Key(name);
        const auto [found, added] = index.emplace(key, values.size());
        if (!added) {
            const Value& other = values[found->second];
            throw BadKeyFile(at, Prefix(name) + "given twice (first on line " + std::to_string(other.line) +
                                     (other.name == name ? "" : ", as " + Escaped(other.name)) + ")");
        }
        values.push_back({name, std::move(key), text, at});
    }

    // The value of that name as kept (Key).
    const Value* Find(const std::string& key) const {
        const auto found = index.find(key);
        return found != index.end() ? &values[found->second] : nullptr;
    }
    bool Has(const std::string& name) const { return Find(name) != nullptr; }
    std::string Text(const std::string& name) const {
        const Value* value = Find(name);
        return value != nullptr ? value->text : std::string();
    }
    int LineOf(const std::string& name) const {
        const Value* value = Find(name);
        return value != nullptr ? value->line : line;
    }

    [[noreturn]] void Fail(const std::string& name, const std::string& reason) const {
        throw BadKeyFile(LineOf(name), Prefix(name) + reason);
    }
    [[noreturn]] void Missing(const std::string& name, const std::string& what) const {
        throw BadKeyFile(line, Head() + name + " expected (" + what + ")");
    }

    std::string RequiredText(const std::string& name, const std::string& what) const {
        const std::string text = Text(name);
        if (text.empty()) Missing(name, what);
        return text;
    }

    // A text that reaches a caller: UTF-8 it can take, at most `max` bytes.
    const std::string& Checked(const std::string& name, const std::string& text, std::size_t max,
                               const char* what = "a text") const {
        if (const char* problem = TextProblem(text)) Fail(name, Expected(problem) + ", not " + Shown(text));
        if (text.size() > max)
            Fail(name, std::string("expected ") + what + " of at most " + std::to_string(max) + " bytes, not " +
                           std::to_string(text.size()));
        return text;
    }
    static std::string Expected(const char* problem) {
        const std::string p = problem;
        return p == "NUL" ? "expected a text without NUL"
               : p == "U+FFFF" ? "expected modified UTF-8 (a character past U+FFFF as its surrogate pair)"
                               : "expected UTF-8 text";
    }

    // A number of the value's text (or of a part of it) from min to max.
    std::uint32_t Number(const std::string& name, const std::string& text, std::uint64_t max,
                         std::uint64_t min = 0) const {
        std::uint64_t number = 0;
        if (!ParseNumber(text, number) || number < min || number > max)
            Fail(name, "expected " + Range(min, max) + ", not " + Shown(text));
        return static_cast<std::uint32_t>(number);
    }
    static std::string Range(std::uint64_t min, std::uint64_t max) {
        return "a number from " + std::to_string(min) + " to " + std::to_string(max);
    }

    std::uint32_t U32(const std::string& name) const { return Has(name) ? Number(name, Text(name), kMax32) : 0; }
    std::uint16_t U16(const std::string& name) const {
        return static_cast<std::uint16_t>(Has(name) ? Number(name, Text(name), kMax16) : 0);
    }
    std::uint32_t Required(const std::string& name, std::uint64_t max, std::uint64_t min = 0) const {
        if (!Has(name)) Missing(name, Range(min, max));
        return Number(name, Text(name), max, min);
    }

    // Exactly `size` bytes in hexadecimal (blanks between them allowed).
    void Hex(const std::string& name, const std::string& text, std::uint8_t* out, std::size_t size) const {
        std::string digits;
        for (char c : text)
            if (c != ' ') digits += c;
        if (digits.size() != 2 * size)
            Fail(name, "expected " + std::to_string(size) + " hexadecimal bytes, not " + Shown(text));
        for (std::size_t i = 0; i < size; ++i) {
            std::uint64_t byte = 0;
            if (!ParseNumber("0x" + digits.substr(2 * i, 2), byte))
                Fail(name, "expected hexadecimal bytes, not " + Shown(digits.substr(2 * i, 2)));
            out[i] = static_cast<std::uint8_t>(byte);
        }
    }

    // Refuses a value whose name is neither known nor numbered.
    void CheckNames(const std::vector<const char*>& known, const std::vector<const char*>& numbered) const {
        for (const Value& value : values) {
            bool ok = false;
            for (const char* k : known) ok = ok || value.name == k;
            for (const char* prefix : numbered) ok = ok || NumberAfter(value.key, prefix) >= 0;
            if (ok) continue;
            std::string list;
            std::vector<std::string> all(known.begin(), known.end());
            for (const char* prefix : numbered) all.push_back(std::string(prefix) + "<n>");
            for (std::size_t i = 0; i < all.size(); ++i)
                list += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + all[i];
            Fail(value.name, "unknown value; expected " + list);
        }
    }

    // The number after `prefix` in a kept value name such as "Entry3"
    // (Key), or -1.
    static long NumberAfter(const std::string& key, const char* prefix) {
        if (!StartsWith(key, prefix)) return -1;
        const std::string digits = key.substr(std::char_traits<char>::length(prefix));
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::stol(digits);
    }

    // The values "<prefix><first>", "<prefix><first + 1>", ... up to the
    // first missing number; a numbered value after a gap is refused, and
    // so is one past `max` values (`what` names them in the message).
    std::vector<const Value*> Numbered(const char* prefix, long first, std::size_t max, const char* what) const {
        std::vector<const Value*> found;
        for (long n = first;; ++n) {
            const Value* value = Find(prefix + std::to_string(n));
            if (value == nullptr) break;
            if (found.size() == max) Fail(value->name, "expected at most " + std::to_string(max) + " " + what);
            found.push_back(value);
        }
        for (const Value& value : values) {
            const long n = NumberAfter(value.key, prefix);
            if (n >= 0 && (n < first || n >= first + static_cast<long>(found.size())))
                Fail(value.name, std::string("expected the numbers of ") + prefix + " values to run from " +
                                     std::to_string(first) + " without a gap");
        }
        return found;
    }

    // "[<title>]: " of a message about the section itself.
    std::string Head() const { return "[" + Escaped(title) + "]: "; }

private:
    std::string Prefix(const std::string& name) const { return "[" + Escaped(title) + "] " + Escaped(name) + ": "; }

    std::string title;
    int line;
    std::vector<Value> values;
    std::unordered_map<std::string, std::size_t> index;  // Key of a value: its place in `values`
};

// The sections of the file in order, every line checked for its form.
std::vector<Section> ReadSections(const std::string& bytes) {
    std::vector<Section> sections;
    std::unordered_map<std::string, int> titles;  // the line of each
    std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte-order mark
    for (int line = 1; at < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string text = bytes.substr(at, end - at);
        at = end + 1;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        text = Trim(text);
        if (text.empty() || text[0] == ';' || text[0] == '#') continue;
        if (text[0] == '[') {
            if (text.back() != ']') throw BadKeyFile(line, "expected ] at the end of " + Shown(text));
            std::string title = Trim(text.substr(1, text.size() - 2));
            // "[Port  USB ]" is the port "USB": one blank after the kind.
            const std::size_t blank = title.find_first_of(" \t");
            if (blank != std::string::npos) title = title.substr(0, blank) + " " + Trim(title.substr(blank));
            const auto [other, added] = titles.emplace(title, line);
            if (!added)
                throw BadKeyFile(line, "[" + Escaped(title) + "]: section given twice (first on line " +
                                           std::to_string(other->second) + ")");
            sections.emplace_back(title, line);
            continue;
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || Trim(text.substr(0, equals)).empty())
            throw BadKeyFile(line, "expected [section], name=value or a comment, not " + Shown(text));
        const std::string name = Trim(text.substr(0, equals));
        if (sections.empty())
            throw BadKeyFile(line, Escaped(name) + ": expected a [section] before the first value");
        sections.back().Add(name, Trim(text.substr(equals + 1)), line);
    }
    return sections;
}

void ReadRuntime(const Section& s, KeySet& keys) {
    s.CheckNames({"Info", "Version", "Date", "Version2", "Version3"}, {});
    keys.info = s.Checked("Info", s.Text("Info"), kMaxText);
    keys.version2 = s.U32("Version2");
    keys.version3 = s.U32("Version3");
    KeyVersion& v = keys.runtimeVersion;
    if (s.Has("Version")) {
        const auto parts = Split(s.Text("Version"), '.');
        if (parts.size() != 4)
            s.Fail("Version", "expected four numbers version.subversion.build.count, not " + Shown(s.Text("Version")));
        v.version = static_cast<std::uint16_t>(s.Number("Version", parts[0], kMax16));
        v.subVersion = static_cast<std::uint16_t>(s.Number("Version", parts[1], kMax16));
        v.build = static_cast<std::uint16_t>(s.Number("Version", parts[2], kMax16));
        v.count = static_cast<std::uint16_t>(s.Number("Version", parts[3], kMax16));
    }
    if (s.Has("Date")) {
        const auto parts = Split(s.Text("Date"), '-');
        if (parts.size() != 3) s.Fail("Date", "expected year-month-day, not " + Shown(s.Text("Date")));
        v.year = static_cast<std::uint16_t>(s.Number("Date", parts[0], 9999, 1));
        v.month = static_cast<std::uint8_t>(s.Number("Date", parts[1], 12, 1));
        v.day = static_cast<std::uint8_t>(s.Number("Date", parts[2], 31, 1));
    }
}

// What the checks across sections look up, so that reading stays linear in
// the size of the file.
struct Index {
    std::unordered_map<std::int32_t, std::size_t> portNumbers;  // a port's number: its index
    std::unordered_map<std::string, std::size_t> portNames;
    std::unordered_map<std::uint32_t, std::size_t> serials;     // a box's serial number: its index
};

void ReadPort(const Section& s, const std::string& name, KeySet& keys, Index& index) {
    s.CheckNames({"Number", "Flags", "Address", "Interface"}, {});
    KeyPort port;
    port.name = name;
    port.number = static_cast<std::int32_t>(s.Required("Number", kMaxPortNumber));
    port.flCtrl = s.U32("Flags");
    port.address = s.U32("Address");
    port.driverInterface = s.U16("Interface");
    const auto [other, added] = index.portNumbers.emplace(port.number, keys.ports.size());
    if (!added)
        s.Fail("Number", "port number " + std::to_string(port.number) + " is port " +
                             Escaped(keys.ports[other->second].name) + "'s already; expected a number of its own");
    index.portNames.emplace(port.name, keys.ports.size());
    keys.ports.push_back(port);
}

void ReadBox(const Section& s, const std::string& name, KeySet& keys, Index& index) {
    s.CheckNames({"Port", "Serial", "Mask", "Version", "Flags", "ProgramCount", "Config", "AsicBuild"},
                 {"Entry", "Page"});
    KeyBox box;
    box.name = name;
    box.port = s.RequiredText("Port", "the name of a [Port <name>] section");
    box.serial = s.Required("Serial", kMax32, 1);  // 0 stands for "any box" in TzbOpen2
    const auto [other, added] = index.serials.emplace(box.serial, keys.boxes.size());
    if (!added)
        s.Fail("Serial", "serial number " + std::to_string(box.serial) + " is box " +
                             Escaped(keys.boxes[other->second].name) + "'s already; expected a number of its own");
    box.mask = s.U16("Mask");
    box.version = s.U16("Version");
    box.flCtrl = s.U32("Flags");
    box.programCount = s.U32("ProgramCount");
    box.config = s.U32("Config");
    box.asicBuild = s.U16("AsicBuild");
    const auto entries = s.Numbered("Entry", 1, kMaxList, "entries in a box");
    std::unordered_map<std::uint64_t, std::size_t> codes;  // firm and user code: the entry's index
    box.entries.reserve(entries.size());
    for (const Value* value : entries) {
        const auto parts = Split(value->text, ',');
        if (parts.size() < 2 || parts.size() > 5)
            s.Fail(value->name, "expected firm code, user code[, data 1[, data 2[, flags]]], not " + Shown(value->text));
        KeyEntry entry;
        entry.ulFirmCode = s.Number(value->name, parts[0], kMax32);
        entry.ulUserCode = s.Number(value->name, parts[1], kMax32);
        if (parts.size() > 2) entry.ulData1 = s.Number(value->name, parts[2], kMax32);
        if (parts.size() > 3) entry.ulData2 = s.Number(value->name, parts[3], kMax32);
        if (parts.size() > 4) entry.flCtrl = s.Number(value->name, parts[4], kMax32);
        const auto [other, added] =
            codes.emplace(std::uint64_t{entry.ulFirmCode} << 32 | entry.ulUserCode, box.entries.size());
        if (!added)
            s.Fail(value->name, "firm code " + std::to_string(entry.ulFirmCode) + " and user code " +
                                    std::to_string(entry.ulUserCode) + " are " + Escaped(entries[other->second]->name) +
                                    "'s already; expected another pair");
        box.entries.push_back(entry);
    }
    for (const Value* value : s.Numbered("Page", 0, kMaxList, "pages in a box")) {
        const auto parts = Split(value->text, ',');
        if (parts.size() != 2)
            s.Fail(value->name, "expected signature, data (8 and 32 hexadecimal bytes), not " + Shown(value->text));
        KeyPage page;
        s.Hex(value->name, parts[0], page.signature, sizeof page.signature);
        s.Hex(value->name, parts[1], page.data, sizeof page.data);
        box.pages.push_back(page);
    }
    keys.boxes.push_back(std::move(box));
}

void ReadAddress(const Section& s, std::uint16_t (&words)[8]) {
    const std::string text = s.Text("Address");
    const auto dotted = Split(text, '.');
    if (dotted.size() == 4) {
        words[5] = 0xFFFF;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t byte = s.Number("Address", dotted[i], 255);
            words[6 + i / 2] = static_cast<std::uint16_t>(words[6 + i / 2] | byte << (i % 2 == 0 ? 8 : 0));
        }
        return;
    }
    const auto groups = Split(text, ':');
    if (groups.size() != 8)
        s.Fail("Address", "expected a.b.c.d or eight hexadecimal groups w:w:w:w:w:w:w:w, not " + Shown(text));
    for (int i = 0; i < 8; ++i) {
        if (groups[i].empty() || groups[i].size() > 4)
            s.Fail("Address", "expected hexadecimal groups of 1 to 4 digits, not " + Shown(text));
        words[i] = static_cast<std::uint16_t>(s.Number("Address", "0x" + groups[i], kMax16));
    }
}

void ReadServer(const Section& s, const std::string& name, KeySet& keys) {
    s.CheckNames({"Address", "Description", "Update"}, {"Cluster", "Users"});
    KeyServer server;
    server.name = name;
    server.description = s.Checked("Description", s.Text("Description"), kMaxText);
    server.update = s.U32("Update");
    if (s.Has("Address")) ReadAddress(s, server.address);
    const auto clusters = s.Numbered("Cluster", 1, kMaxClusters, "clusters");
    for (const Value* value : clusters) {
        const auto parts = Split(value->text, ',');
        if (parts.size() != 4)
            s.Fail(value->name, "expected name, firm code, user code, maximum users, not " + Shown(value->text));
        KeyCluster cluster;
        cluster.name = s.Checked(value->name, parts[0], kMaxClusterName, "a cluster name");
        cluster.id = static_cast<std::uint16_t>(server.clusters.size() + 1);
        cluster.firmCode = s.Number(value->name, parts[1], kMax32);
        cluster.userCode = s.Number(value->name, parts[2], kMax32);
        cluster.maxUsers = static_cast<std::uint16_t>(s.Number(value->name, parts[3], kMax16));
        for (const KeyCluster& other : server.clusters)
            if (other.firmCode == cluster.firmCode && other.userCode == cluster.userCode)
                s.Fail(value->name, "firm code " + std::to_string(cluster.firmCode) + " and user code " +
                                        std::to_string(cluster.userCode) + " are Cluster" + std::to_string(other.id) +
                                        "'s already; expected another pair");
        server.clusters.push_back(cluster);
    }
    for (const Value& value : s.Values()) {
        const long n = Section::NumberAfter(value.key, "Users");
        if (n < 0) continue;
        if (n < 1 || static_cast<std::size_t>(n) > server.clusters.size())
            s.Fail(value.name, "expected a Cluster" + std::to_string(n) + " value for these users");
        KeyCluster& cluster = server.clusters[static_cast<std::size_t>(n) - 1];
        for (const std::string& user : Split(value.text, ','))
            if (!user.empty()) cluster.users.push_back(s.Checked(value.name, user, kMaxUserName, "a user name"));
        if (cluster.users.size() > cluster.maxUsers)
            s.Fail(value.name, "expected at most the cluster's maximum of " + std::to_string(cluster.maxUsers) +
                                   " users");
    }
    keys.servers.push_back(std::move(server));
}

// Ports and servers share one name space (TzbOpen2 takes either name), and
// every box names a port of the file; the index of each box's port is kept.
void Link(const std::vector<Section>& sections, KeySet& keys, const Index& index) {
    std::size_t box = 0;
    for (const Section& s : sections) {
        if (StartsWith(s.Title(), "Server ")) {
            if (index.portNames.count(s.Title().substr(7)) != 0)
                throw BadKeyFile(s.Line(), s.Head() + "a port of that name exists already; expected a name of its own");
            continue;
        }
        if (!StartsWith(s.Title(), "Box ")) continue;
        KeyBox& b = keys.boxes[box++];
        const auto found = index.portNames.find(b.port);
        if (found == index.portNames.end())
            s.Fail("Port", "expected the name of a [Port " + Escaped(b.port) + "] section, not " + Shown(b.port));
        KeyPort& port = keys.ports[found->second];
        if (port.boxes.size() == kMaxList)
            s.Fail("Port", "expected at most " + std::to_string(kMaxList) + " boxes on a port");
        b.portIndex = found->second;
        port.boxes.push_back(box - 1);
    }
}

// The name of a section is a text the callers read: UTF-8 they can take,
// at most `max` bytes (`what` names it in the message).
void CheckName(const Section& s, const std::string& name, std::size_t max, const char* what) {
    if (const char* problem = TextProblem(name)) {
        const std::string p = problem;
        throw BadKeyFile(s.Line(), s.Head() + (p == "NUL"      ? "expected a name without NUL"
                                               : p == "U+FFFF" ? "expected modified UTF-8 (a character past U+FFFF as its surrogate pair), not " +
                                                                     Shown(name)
                                                               : std::string("expected a name in UTF-8")));
    }
    if (name.size() > max)
        throw BadKeyFile(s.Line(), s.Head() + "expected " + what + " of at most " + std::to_string(max) +
                                       " bytes, not " + std::to_string(name.size()));
}

// The bytes of the file at `path`, or false with `error` naming the file
// and the reason. Only a regular file of at most kMaxFileBytes is read: a
// folder, a device or a pipe is refused before it is opened (a pipe would
// block, a device might never end), and the reading stops past the limit
// should the file grow meanwhile.
bool ReadFile(const std::string& path, std::string& bytes, std::string& error) {
    namespace fs = std::filesystem;
    const std::string cannot = path + ": cannot be read (";
    std::error_code failed;
    const fs::file_status status = fs::status(path, failed);
    if (!fs::exists(status)) {
        error = cannot + "expected a key file there)";
        return false;
    }
    if (fs::is_directory(status)) {
        error = cannot + "a folder, not a key file)";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = cannot + "not a regular file)";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, failed);
    const std::string tooLarge = cannot + "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB)";
    if (!failed && size > kMaxFileBytes) {
        error = tooLarge;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = cannot + "it cannot be opened)";
        return false;
    }
    bytes.reserve(failed ? 0 : static_cast<std::size_t>(size));
    char chunk[1 << 16];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        if (bytes.size() + static_cast<std::size_t>(file.gcount()) > kMaxFileBytes) {
            error = tooLarge;
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        error = cannot + "a read error)";
        return false;
    }
    return true;
}

}  // namespace

bool LoadKeyFile(const std::string& path, KeySet& keys, std::string& error) {
    keys = KeySet();
    // Nothing is thrown out of here: the reader runs inside the exports of
    // the simulated runtime.
    try {
        std::string bytes;
        if (!ReadFile(path, bytes, error)) return false;
        const std::vector<Section> sections = ReadSections(bytes);
        bytes = std::string();
        Index index;
        for (const Section& s : sections) {
            const std::string& title = s.Title();
            if (title == "Runtime") {
                ReadRuntime(s, keys);
            } else if (StartsWith(title, "Port ")) {
                CheckName(s, title.substr(5), kMaxPortName, "a port name");
                ReadPort(s, title.substr(5), keys, index);
            } else if (StartsWith(title, "Box ")) {
                CheckName(s, title.substr(4), std::string::npos, "a box name");
                ReadBox(s, title.substr(4), keys, index);
            } else if (StartsWith(title, "Server ")) {
                CheckName(s, title.substr(7), kMaxText, "a server name");
                ReadServer(s, title.substr(7), keys);
            } else {
                throw BadKeyFile(s.Line(), s.Head() + "unknown section; expected [Runtime], [Port <name>], "
                                                      "[Box <name>] or [Server <name>]");
            }
        }
        Link(sections, keys, index);
        return true;
    } catch (const BadKeyFile& e) {
        error = path + ":" + std::to_string(e.line) + ": " + e.what();
    } catch (const std::bad_alloc&) {
        error = path + ": cannot be read (out of memory)";
    } catch (const std::exception& e) {
        error = path + ": cannot be read (" + Escaped(e.what()) + ")";
    } catch (...) {
        error = path + ": cannot be read";
    }
    keys = KeySet();
    return false;
}

}  // namespace tzsim
