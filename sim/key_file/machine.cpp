// The sections of the machine itself: [Runtime], [Port <name>] and
// [Box <name>].
#include "sim/key_file/reader.h"

namespace tzsim::reader {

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

}  // namespace tzsim::reader
