// Reading a key file with the configuration store's INI back-end. Every
// value is checked: a key file with a typing error is refused with a
// message naming the section and value, rather than simulating a machine
// the author did not mean.
#include "sim/key_file.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unordered_set>

#include "profiling/profiling_ini.h"

namespace tzsim {

namespace {

class BadKeyFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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

// The values of one section, read through the store, with the context for
// the messages.
class Section {
public:
    Section(mvb::ProfilingIni& ini, std::string name) : ini(ini), name(std::move(name)) {
        ini.SetTopic(this->name);
        mvb::TextList all;
        ini.EnumValues(all);
        for (const std::string& value : all)
            if (!value.empty() && value[0] != ';' && value[0] != '#') names.push_back(value);
    }

    const std::vector<std::string>& Names() const { return names; }

    bool Has(const std::string& value) {
        ini.SetTopic(name);
        return ini.ValueExists(value);
    }

    std::string Text(const std::string& value) {
        ini.SetTopic(name);
        mvb::String text;
        ini.ReadString(value, text);
        return Trim(text);
    }

    std::string RequiredText(const std::string& value) {
        std::string text = Text(value);
        if (text.empty()) Fail(value, "missing");
        return text;
    }

    std::uint32_t Number(const std::string& value, const std::string& text, std::uint64_t max) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long number = std::strtoull(text.c_str(), &end, 0);
        if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || number > max)
            Fail(value, "not a number up to " + std::to_string(max) + ": \"" + text + "\"");
        return static_cast<std::uint32_t>(number);
    }

    std::uint32_t U32(const std::string& value, std::uint32_t fallback = 0) {
        return Has(value) ? Number(value, Text(value), 0xFFFFFFFFu) : fallback;
    }
    std::uint16_t U16(const std::string& value, std::uint16_t fallback = 0) {
        return static_cast<std::uint16_t>(Has(value) ? Number(value, Text(value), 0xFFFF) : fallback);
    }
    std::uint32_t RequiredU32(const std::string& value) { return Number(value, RequiredText(value), 0xFFFFFFFFu); }

    // The hexadecimal bytes of a text, exactly `size` of them.
    void Hex(const std::string& value, const std::string& text, std::uint8_t* out, std::size_t size) {
        std::string digits;
        for (char c : text)
            if (c != ' ') digits += c;
        if (digits.size() != 2 * size) Fail(value, std::to_string(size) + " hexadecimal bytes expected");
        for (std::size_t i = 0; i < size; ++i) {
            const std::string pair = digits.substr(2 * i, 2);
            char* end = nullptr;
            const unsigned long byte = std::strtoul(pair.c_str(), &end, 16);
            if (*end != '\0' || pair[0] == '-' || pair[0] == '+') Fail(value, "bad hexadecimal byte \"" + pair + "\"");
            out[i] = static_cast<std::uint8_t>(byte);
        }
    }

    [[noreturn]] void Fail(const std::string& value, const std::string& reason) const {
        throw BadKeyFile("[" + name + "] " + value + ": " + reason);
    }

    // Refuses any value whose name is not in `known` or does not start with
    // one of the numbered prefixes.
    void CheckNames(std::initializer_list<const char*> known, std::initializer_list<const char*> numbered) const {
        for (const std::string& value : names) {
            bool ok = false;
            for (const char* k : known) ok = ok || value == k;
            for (const char* prefix : numbered) ok = ok || NumberAfter(value, prefix) >= 0;
            if (!ok) Fail(value, "unknown value");
        }
    }

    // The number after `prefix` in a value name such as "Entry3", or -1.
    static long NumberAfter(const std::string& value, const char* prefix) {
        if (!StartsWith(value, prefix)) return -1;
        const std::string digits = value.substr(std::char_traits<char>::length(prefix));
        if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::strtol(digits.c_str(), nullptr, 10);
    }

    // The values "<prefix><first>", "<prefix><first + 1>", ... up to the
    // first missing number; a numbered value after a gap is refused.
    std::vector<std::pair<std::string, std::string>> Numbered(const char* prefix, long first) {
        std::vector<std::pair<std::string, std::string>> values;
        for (long n = first;; ++n) {
            const std::string value = prefix + std::to_string(n);
            if (!Has(value)) break;
            values.emplace_back(value, Text(value));
        }
        for (const std::string& value : names) {
            const long n = NumberAfter(value, prefix);
            if (n >= 0 && (n < first || n >= first + static_cast<long>(values.size())))
                Fail(value, std::string("numbers of ") + prefix + " values must run from " + std::to_string(first) +
                                " without a gap");
        }
        return values;
    }

    const std::string& Name() const { return name; }

private:
    mvb::ProfilingIni& ini;
    std::string name;
    std::vector<std::string> names;
};

void ReadRuntime(Section& s, KeySet& keys) {
    s.CheckNames({"Info", "Version", "Date", "Version2", "Version3"}, {});
    keys.info = s.Text("Info");
    keys.version2 = s.U32("Version2");
    keys.version3 = s.U32("Version3");
    if (s.Has("Version")) {
        const auto parts = Split(s.Text("Version"), '.');
        if (parts.size() != 4) s.Fail("Version", "four numbers expected: version.subversion.build.count");
        KeyVersion& v = keys.runtimeVersion;
        v.version = static_cast<std::uint16_t>(s.Number("Version", parts[0], 0xFFFF));
        v.subVersion = static_cast<std::uint16_t>(s.Number("Version", parts[1], 0xFFFF));
        v.build = static_cast<std::uint16_t>(s.Number("Version", parts[2], 0xFFFF));
        v.count = static_cast<std::uint16_t>(s.Number("Version", parts[3], 0xFFFF));
    }
    if (s.Has("Date")) {
        const auto parts = Split(s.Text("Date"), '-');
        if (parts.size() != 3) s.Fail("Date", "year-month-day expected");
        KeyVersion& v = keys.runtimeVersion;
        // Leading zeros of month and day are decimal, not octal.
        auto decimal = [&](const std::string& p, std::uint64_t max) {
            const auto digits = p.find_first_not_of('0');
            return s.Number("Date", digits == std::string::npos ? "0" : p.substr(digits), max);
        };
        v.year = static_cast<std::uint16_t>(decimal(parts[0], 9999));
        v.month = static_cast<std::uint8_t>(decimal(parts[1], 12));
        v.day = static_cast<std::uint8_t>(decimal(parts[2], 31));
    }
}

void ReadPort(Section& s, const std::string& name, KeySet& keys) {
    s.CheckNames({"Number", "Flags", "Address", "Interface"}, {});
    KeyPort port;
    port.name = name;
    port.number = static_cast<std::int32_t>(s.RequiredU32("Number"));
    port.flCtrl = s.U32("Flags");
    port.address = s.U32("Address");
    port.driverInterface = s.U16("Interface");
    for (const KeyPort& other : keys.ports)
        if (other.number == port.number) s.Fail("Number", "port number used twice");
    keys.ports.push_back(port);
}

void ReadBox(Section& s, const std::string& name, KeySet& keys) {
    s.CheckNames({"Port", "Serial", "Mask", "Version", "Flags", "ProgramCount", "Config", "AsicBuild"},
                 {"Entry", "Page"});
    KeyBox box;
    box.name = name;
    box.port = s.RequiredText("Port");
    box.serial = s.RequiredU32("Serial");
    box.mask = s.U16("Mask");
    box.version = s.U16("Version");
    box.flCtrl = s.U32("Flags");
    box.programCount = s.U32("ProgramCount");
    box.config = s.U32("Config");
    box.asicBuild = s.U16("AsicBuild");
    for (const auto& [value, text] : s.Numbered("Entry", 1)) {
        const auto parts = Split(text, ',');
        if (parts.size() < 2 || parts.size() > 5) s.Fail(value, "firm code, user code[, data 1[, data 2[, flags]]]");
        KeyEntry entry;
        entry.ulFirmCode = s.Number(value, parts[0], 0xFFFFFFFFu);
        entry.ulUserCode = s.Number(value, parts[1], 0xFFFFFFFFu);
        if (parts.size() > 2) entry.ulData1 = s.Number(value, parts[2], 0xFFFFFFFFu);
        if (parts.size() > 3) entry.ulData2 = s.Number(value, parts[3], 0xFFFFFFFFu);
        if (parts.size() > 4) entry.flCtrl = s.Number(value, parts[4], 0xFFFFFFFFu);
        box.entries.push_back(entry);
    }
    for (const auto& [value, text] : s.Numbered("Page", 0)) {
        const auto parts = Split(text, ',');
        if (parts.size() != 2) s.Fail(value, "signature, data");
        KeyPage page;
        s.Hex(value, parts[0], page.signature, sizeof page.signature);
        s.Hex(value, parts[1], page.data, sizeof page.data);
        box.pages.push_back(page);
    }
    if (box.pages.size() > 0xFFFF) s.Fail("Page", "too many pages");
    keys.boxes.push_back(std::move(box));
}

void ReadAddress(Section& s, const std::string& text, std::uint16_t (&words)[8]) {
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
    if (groups.size() != 8) s.Fail("Address", "a.b.c.d or eight hexadecimal groups w:w:w:w:w:w:w:w expected");
    for (int i = 0; i < 8; ++i)
        words[i] = static_cast<std::uint16_t>(s.Number("Address", "0x" + groups[i], 0xFFFF));
}

void ReadServer(Section& s, const std::string& name, KeySet& keys) {
    s.CheckNames({"Address", "Description", "Update"}, {"Cluster", "Users"});
    KeyServer server;
    server.name = name;
    server.description = s.Text("Description");
    server.update = s.U32("Update");
    if (s.Has("Address")) ReadAddress(s, s.Text("Address"), server.address);
    for (const auto& [value, text] : s.Numbered("Cluster", 1)) {
        const auto parts = Split(text, ',');
        if (parts.size() != 4) s.Fail(value, "name, firm code, user code, maximum users");
        KeyCluster cluster;
        cluster.name = parts[0];
        cluster.id = static_cast<std::uint16_t>(server.clusters.size() + 1);
        cluster.firmCode = s.Number(value, parts[1], 0xFFFFFFFFu);
        cluster.userCode = s.Number(value, parts[2], 0xFFFFFFFFu);
        cluster.maxUsers = static_cast<std::uint16_t>(s.Number(value, parts[3], 0xFFFF));
        server.clusters.push_back(cluster);
    }
    if (server.clusters.size() > 200) s.Fail("Cluster", "at most 200 clusters");
    for (const std::string& value : s.Names()) {
        const long n = Section::NumberAfter(value, "Users");
        if (n < 0) continue;
        if (n < 1 || static_cast<std::size_t>(n) > server.clusters.size()) s.Fail(value, "no cluster of that number");
        KeyCluster& cluster = server.clusters[n - 1];
        for (const std::string& user : Split(s.Text(value), ','))
            if (!user.empty()) cluster.users.push_back(user);
        if (cluster.users.size() > cluster.maxUsers) s.Fail(value, "more users than the cluster's maximum");
    }
    keys.servers.push_back(std::move(server));
}

void CheckBoxes(const KeySet& keys) {
    for (const KeyBox& box : keys.boxes) {
        bool found = false;
        for (const KeyPort& port : keys.ports) found = found || port.name == box.port;
        if (!found) throw BadKeyFile("[Box " + box.name + "] Port: no port \"" + box.port + "\"");
    }
}

}  // namespace

bool LoadKeyFile(const std::string& path, KeySet& keys, std::string& error) {
    keys = KeySet();
    // The store creates a missing file; a key file is only ever read.
    if (!std::ifstream(path, std::ios::binary)) {
        error = "cannot read the key file " + path;
        return false;
    }
    try {
        mvb::ProfilingIni ini;
        ini.SetFileName(path);
        std::unordered_set<mvb::String, mvb::SectionNameHash, mvb::SectionNameEqual> seen;
        for (const std::string& name : ini.SectionOrder()) {
            if (!seen.insert(name).second) continue;
            Section section(ini, name);
            if (name == "Runtime")
                ReadRuntime(section, keys);
            else if (StartsWith(name, "Port "))
                ReadPort(section, Trim(name.substr(5)), keys);
            else if (StartsWith(name, "Box "))
                ReadBox(section, Trim(name.substr(4)), keys);
            else if (StartsWith(name, "Server "))
                ReadServer(section, Trim(name.substr(7)), keys);
            else
                throw BadKeyFile("[" + name + "]: unknown section");
        }
        CheckBoxes(keys);
        return true;
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
    } catch (...) {
        error = path + ": cannot be read";
    }
    keys = KeySet();
    return false;
}

}  // namespace tzsim
