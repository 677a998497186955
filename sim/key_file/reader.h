// Inside the key-file reader: what its parts share. The reader is split as
// the answers are (sim/keys/): the lines and sections of the file and the
// overall checks in sim/key_file.cpp, the text and number forms in
// text.cpp, one source per family of sections (machine.cpp: [Runtime],
// [Port], [Box]; servers.cpp: [Server]; faults.cpp: [Faults]).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/key_file.h"

namespace tzsim::reader {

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
const char* const kNumbered[] = {"Entry", "Page", "Cluster", "Users", "Fault", "Pull", "Down"};

class BadKeyFile : public std::runtime_error {
public:
    BadKeyFile(int line, const std::string& what) : std::runtime_error(what), line(line) {}
    int line;
};

std::string Trim(const std::string& text);
std::vector<std::string> Split(const std::string& text, char separator);
bool StartsWith(const std::string& text, const std::string& prefix);
// A text from the file as a message shows it: one line of printable text.
// Control characters are escaped (\r, \n, \t, else \xNN), as are bytes that
// are not UTF-8; a text of more than 80 characters is cut, with "...".
std::string Escaped(const std::string& text);
std::string Shown(const std::string& text);
// What keeps a text from reaching a caller as it is written ("NUL",
// "UTF-8", "U+FFFF"), or null (text.cpp).
const char* TextProblem(const std::string& text);
// The name under which a value is kept: a numbered name without leading
// zeros ("Entry01" is "Entry1"), every other name as written.
std::string Key(const std::string& name);
// Decimal digits, or hexadecimal ones after 0x; nothing else, no sign.
bool ParseNumber(const std::string& text, std::uint64_t& number);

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


// the size of the file.
struct Index {
    std::unordered_map<std::int32_t, std::size_t> portNumbers;  // a port's number: its index
    std::unordered_map<std::string, std::size_t> portNames;
    std::unordered_map<std::uint32_t, std::size_t> serials;     // a box's serial number: its index
};

// The sections, one reader per kind (machine.cpp, servers.cpp, faults.cpp).
// [Faults] is read last, as it names boxes and servers.
void ReadRuntime(const Section& s, KeySet& keys);
void ReadPort(const Section& s, const std::string& name, KeySet& keys, Index& index);
void ReadBox(const Section& s, const std::string& name, KeySet& keys, Index& index);
void ReadServer(const Section& s, const std::string& name, KeySet& keys);
void ReadFaults(const Section& s, KeySet& keys);

}  // namespace tzsim::reader
