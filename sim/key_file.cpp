// Reading a key file. A key file is user input: every line is checked, and
// the first mistake refuses the whole file with a message naming the file,
// the line and what was expected there, rather than simulating a machine
// the author did not mean.
#include "sim/key_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tzsim {

namespace {

constexpr std::uint64_t kMax32 = 0xFFFFFFFFu, kMax16 = 0xFFFF, kMaxPortNumber = 0x7FFFFFFF;
constexpr std::size_t kMaxClusters = 200;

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

// A text from the file as a message shows it: one line, control characters
// as '?'.
std::string Shown(const std::string& text) {
    std::string shown = "\"";
    for (char c : text) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return shown + "\"";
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
    std::string name, text;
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

    void Add(const std::string& name, const std::string& text, int at) {
        if (const Value* other = Find(name))
            throw BadKeyFile(at, Prefix(name) + "given twice (first on line " + std::to_string(other->line) + ")");
        values.push_back({name, text, at});
    }

    const Value* Find(const std::string& name) const {
        for (const Value& value : values)
            if (value.name == name) return &value;
        return nullptr;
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
        throw BadKeyFile(line, "[" + title + "]: " + name + " expected (" + what + ")");
    }

    std::string RequiredText(const std::string& name, const std::string& what) const {
        const std::string text = Text(name);
        if (text.empty()) Missing(name, what);
        return text;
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
            for (const char* prefix : numbered) ok = ok || NumberAfter(value.name, prefix) >= 0;
            if (ok) continue;
            std::string list;
            std::vector<std::string> all(known.begin(), known.end());
            for (const char* prefix : numbered) all.push_back(std::string(prefix) + "<n>");
            for (std::size_t i = 0; i < all.size(); ++i)
                list += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + all[i];
            Fail(value.name, "unknown value; expected " + list);
        }
    }

    // The number after `prefix` in a value name such as "Entry3", or -1.
    static long NumberAfter(const std::string& name, const char* prefix) {
        if (!StartsWith(name, prefix)) return -1;
        const std::string digits = name.substr(std::char_traits<char>::length(prefix));
        if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::stol(digits);
    }

    // The values "<prefix><first>", "<prefix><first + 1>", ... up to the
    // first missing number; a numbered value after a gap is refused.
    std::vector<const Value*> Numbered(const char* prefix, long first) const {
        std::vector<const Value*> found;
        for (long n = first;; ++n) {
            const Value* value = Find(prefix + std::to_string(n));
            if (value == nullptr) break;
            found.push_back(value);
        }
        for (const Value& value : values) {
            const long n = NumberAfter(value.name, prefix);
            if (n >= 0 && (n < first || n >= first + static_cast<long>(found.size())))
                Fail(value.name, std::string("expected the numbers of ") + prefix + " values to run from " +
                                     std::to_string(first) + " without a gap");
        }
        return found;
    }

private:
    std::string Prefix(const std::string& name) const { return "[" + title + "] " + name + ": "; }

    std::string title;
    int line;
    std::vector<Value> values;
};

// The sections of the file in order, every line checked for its form.
std::vector<Section> ReadSections(const std::string& bytes) {
    std::vector<Section> sections;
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
            for (const Section& other : sections)
                if (other.Title() == title)
                    throw BadKeyFile(line, "[" + title + "]: section given twice (first on line " +
                                               std::to_string(other.Line()) + ")");
            sections.emplace_back(title, line);
            continue;
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || Trim(text.substr(0, equals)).empty())
            throw BadKeyFile(line, "expected [section], name=value or a comment, not " + Shown(text));
        const std::string name = Trim(text.substr(0, equals));
        if (sections.empty()) throw BadKeyFile(line, name + ": expected a [section] before the first value");
        sections.back().Add(name, Trim(text.substr(equals + 1)), line);
    }
    return sections;
}

void ReadRuntime(const Section& s, KeySet& keys) {
    s.CheckNames({"Info", "Version", "Date", "Version2", "Version3"}, {});
    keys.info = s.Text("Info");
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

void ReadPort(const Section& s, const std::string& name, KeySet& keys) {
    s.CheckNames({"Number", "Flags", "Address", "Interface"}, {});
    KeyPort port;
    port.name = name;
    port.number = static_cast<std::int32_t>(s.Required("Number", kMaxPortNumber));
    port.flCtrl = s.U32("Flags");
    port.address = s.U32("Address");
    port.driverInterface = s.U16("Interface");
    for (const KeyPort& other : keys.ports)
        if (other.number == port.number)
            s.Fail("Number", "port number " + std::to_string(port.number) + " is port " + other.name +
                                 "'s already; expected a number of its own");
    keys.ports.push_back(port);
}

void ReadBox(const Section& s, const std::string& name, KeySet& keys) {
    s.CheckNames({"Port", "Serial", "Mask", "Version", "Flags", "ProgramCount", "Config", "AsicBuild"},
                 {"Entry", "Page"});
    KeyBox box;
    box.name = name;
    box.port = s.RequiredText("Port", "the name of a [Port <name>] section");
    box.serial = s.Required("Serial", kMax32, 1);  // 0 stands for "any box" in TzbOpen2
    for (const KeyBox& other : keys.boxes)
        if (other.serial == box.serial)
            s.Fail("Serial", "serial number " + std::to_string(box.serial) + " is box " + other.name +
                                 "'s already; expected a number of its own");
    box.mask = s.U16("Mask");
    box.version = s.U16("Version");
    box.flCtrl = s.U32("Flags");
    box.programCount = s.U32("ProgramCount");
    box.config = s.U32("Config");
    box.asicBuild = s.U16("AsicBuild");
    const auto entries = s.Numbered("Entry", 1);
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
        for (std::size_t i = 0; i < box.entries.size(); ++i)
            if (box.entries[i].ulFirmCode == entry.ulFirmCode && box.entries[i].ulUserCode == entry.ulUserCode)
                s.Fail(value->name, "firm code " + std::to_string(entry.ulFirmCode) + " and user code " +
                                        std::to_string(entry.ulUserCode) + " are " + entries[i]->name +
                                        "'s already; expected another pair");
        box.entries.push_back(entry);
    }
    for (const Value* value : s.Numbered("Page", 0)) {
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
    server.description = s.Text("Description");
    server.update = s.U32("Update");
    if (s.Has("Address")) ReadAddress(s, server.address);
    const auto clusters = s.Numbered("Cluster", 1);
    if (clusters.size() > kMaxClusters)
        s.Fail(clusters[kMaxClusters]->name, "expected at most " + std::to_string(kMaxClusters) + " clusters");
    for (const Value* value : clusters) {
        const auto parts = Split(value->text, ',');
        if (parts.size() != 4)
            s.Fail(value->name, "expected name, firm code, user code, maximum users, not " + Shown(value->text));
        KeyCluster cluster;
        cluster.name = parts[0];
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
        const long n = Section::NumberAfter(value.name, "Users");
        if (n < 0) continue;
        if (n < 1 || static_cast<std::size_t>(n) > server.clusters.size())
            s.Fail(value.name, "expected a Cluster" + std::to_string(n) + " value for these users");
        KeyCluster& cluster = server.clusters[static_cast<std::size_t>(n) - 1];
        for (const std::string& user : Split(value.text, ','))
            if (!user.empty()) cluster.users.push_back(user);
        if (cluster.users.size() > cluster.maxUsers)
            s.Fail(value.name, "expected at most the cluster's maximum of " + std::to_string(cluster.maxUsers) +
                                   " users");
    }
    keys.servers.push_back(std::move(server));
}

// Ports and servers share one name space (TzbOpen2 takes either name), and
// every box names a port of the file; the index of each box's port is kept.
void Link(const std::vector<Section>& sections, KeySet& keys) {
    std::size_t box = 0;
    for (const Section& s : sections) {
        if (!StartsWith(s.Title(), "Box ")) continue;
        KeyBox& b = keys.boxes[box++];
        bool found = false;
        for (std::size_t p = 0; p < keys.ports.size() && !found; ++p)
            if (keys.ports[p].name == b.port) {
                found = true;
                b.portIndex = p;
                keys.ports[p].boxes.push_back(box - 1);
            }
        if (!found) s.Fail("Port", "expected the name of a [Port " + b.port + "] section, not " + Shown(b.port));
    }
    for (const Section& s : sections)
        for (const KeyPort& port : keys.ports)
            if (s.Title() == "Server " + port.name)
                throw BadKeyFile(s.Line(), "[" + s.Title() +
                                               "]: a port of that name exists already; expected a name of its own");
}

}  // namespace

bool LoadKeyFile(const std::string& path, KeySet& keys, std::string& error) {
    keys = KeySet();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read (expected a key file there)";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    try {
        const std::vector<Section> sections = ReadSections(bytes);
        for (const Section& s : sections) {
            const std::string& title = s.Title();
            if (title == "Runtime")
                ReadRuntime(s, keys);
            else if (StartsWith(title, "Port "))
                ReadPort(s, title.substr(5), keys);
            else if (StartsWith(title, "Box "))
                ReadBox(s, title.substr(4), keys);
            else if (StartsWith(title, "Server "))
                ReadServer(s, title.substr(7), keys);
            else
                throw BadKeyFile(s.Line(), "[" + title +
                                               "]: unknown section; expected [Runtime], [Port <name>], "
                                               "[Box <name>] or [Server <name>]");
        }
        Link(sections, keys);
        return true;
    } catch (const BadKeyFile& e) {
        error = path + ":" + std::to_string(e.line) + ": " + e.what();
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
    }
    keys = KeySet();
    return false;
}

}  // namespace tzsim
