#include "profiling/ini_model.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "base/utf8.h"
#include "profiling/profiling_ini.h"

namespace mvb {

namespace {

// A section is searched in turn up to this many entries.
const std::size_t IndexFrom = 16;

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

void TrimRange(const char*& b, const char*& e) {
    while (b < e && IsBlankOrTab(*b)) ++b;
    while (e > b && IsBlankOrTab(e[-1])) --e;
}

// Value names are hashed and compared byte for byte, so case counts here, unlike in section names.
std::size_t ValueHash(std::string_view name) { return std::hash<std::string_view>()(name); }

// Room of an open hash table for n keys: a power of two, at most half full.
std::size_t SlotCount(std::size_t n) {
    // Half the slots staying free is what ends a probe for a missing name. For 17 keys the count
    // goes 16, 32, 64, since 32 is still less than 34.
    std::size_t count = 16;
    while (count < 2 * n) count *= 2;
    return count;
}

}  // namespace

void AppendAnsiOfFileBytes(const unsigned char* bytes, std::size_t units, unsigned unit, bool bigEndian,
                           String& out) {
    auto zero = [&](std::size_t i) { return unit == 1 ? bytes[i] == 0 : bytes[2 * i] == 0 && bytes[2 * i + 1] == 0; };
    std::size_t from = 0;
    for (std::size_t at = 0; at <= units; ++at) {
        if (at < units && !zero(at)) continue;
        if (unit == 1)
            AppendAnsiOfUtf8(reinterpret_cast<const char*>(bytes) + from, at - from, out);
        else
            AppendAnsiOfUtf16(bytes + 2 * from, at - from, bigEndian, out);
        if (at < units) out += '\0';
        from = at + 1;
    }
}

void IniModel::Clear() {
    String().swap(file);
    unplaced = Text();
    String().swap(source);
    std::vector<Line>().swap(lines);
    encoding = IniEncoding::Ansi;
    std::vector<String>().swap(owned);
    std::vector<std::uint32_t>().swap(freeSlots);
    std::vector<Section>().swap(sections);
    std::vector<std::uint32_t>().swap(sectionSlots);
    std::unordered_map<std::string_view, std::uint32_t>().swap(parsedSections);
    std::unordered_map<SourceKey, std::uint32_t, SourceKeyHash>().swap(parsedValues);
    std::vector<std::string_view>().swap(pendingBytes);
    ++layout;
    ++version;
}

// Texts with a slot of their own

IniModel::Text IniModel::Own(std::string_view text) {
    String copy(text.data(), text.size());  // text may lie in a slot that moves
    std::uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        owned[slot] = std::move(copy);
        freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(owned.size());
        owned.push_back(std::move(copy));
    }
    return Text{slot, Owned};
}

// A text already in a slot is replaced there; a piece of the file gets a slot of its own, because
// the file's text is shared with the other pieces and is not changed.
void IniModel::Assign(Text& t, std::string_view text) {
    if (t.size & Owned) {
        String copy(text.data(), text.size());
        owned[t.at] = std::move(copy);
    } else {
        t = Own(text);
    }
}

// Pieces of the file have nothing to free. The caller must drop t afterwards: a slot released
// twice would be handed out to two texts.
void IniModel::Release(Text t) {
    if (!(t.size & Owned)) return;
    String().swap(owned[t.at]);
    freeSlots.push_back(t.at);
}

// Values

std::size_t IniModel::Position(const Section& section, std::string_view name) const {
    if (section.slots.empty()) {
        for (std::size_t i = 0; i < section.entries.size(); ++i)
            if (View(section.entries[i].name) == name) return i;
        return None;
    }
    std::size_t mask = section.slots.size() - 1;
    // Entries are not taken out of the table singly, so the first free slot proves that the name
    // is absent.
    for (std::size_t at = ValueHash(name) & mask;; at = (at + 1) & mask) {
        std::uint32_t slot = section.slots[at];
        if (slot == 0) return None;
        if (View(section.entries[slot - 1].name) == name) return slot - 1;
    }
}

void IniModel::IndexValues(Section& section) const {
    section.slots.clear();
    if (section.entries.size() <= IndexFrom) {
        section.slots.shrink_to_fit();
        return;
    }
    section.slots.assign(SlotCount(section.entries.size()), 0);
    std::size_t mask = section.slots.size() - 1;
    for (std::size_t i = 0; i < section.entries.size(); ++i) {
        // Of names alike in ANSI (told apart by their bytes) only the first
        // is in the table: lookups find it, and the others do not pile up
        // in one run of the table.
        const std::string_view name = View(section.entries[i].name);
        std::size_t at = ValueHash(name) & mask;
        bool alike = false;
        while (section.slots[at] != 0 && !(alike = View(section.entries[section.slots[at] - 1].name) == name))
            at = (at + 1) & mask;
        if (!alike) section.slots[at] = static_cast<std::uint32_t>(i + 1);
    }
}

void IniModel::AddEntry(Section& section, Text name, Text raw, bool alike) {
    section.entries.push_back(Entry{name, raw});
    std::size_t n = section.entries.size();
    if (n <= IndexFrom) return;
    if (2 * n > section.slots.size()) {
        IndexValues(section);
        return;
    }
    if (alike) return;  // the first of its ANSI name is in the table
    std::size_t mask = section.slots.size() - 1;
    std::size_t at = ValueHash(View(name)) & mask;
    while (section.slots[at] != 0) at = (at + 1) & mask;
    section.slots[at] = static_cast<std::uint32_t>(n);
}

// Fills the hole with the last entry, so just the lines of that one need a new number: removing
// entry 1 of 4 moves entry 3 to 1, and lines holding 3 then hold 1. Lines of the removed entry
// must be gone from order before the call, or they would show the moved value.
void IniModel::RemoveEntry(Section& section, std::size_t entry) {
    Release(section.entries[entry].name);
    Release(section.entries[entry].raw);
    std::size_t last = section.entries.size() - 1;
    if (entry != last) {
        section.entries[entry] = section.entries[last];
        for (std::uint32_t& line : section.order)
            if (line == last) line = static_cast<std::uint32_t>(entry);
    }
    section.entries.pop_back();
    // A probe stops at the first free slot, so blanking one slot could hide names stored beyond
    // it; the table is built anew.
    if (!section.slots.empty()) IndexValues(section);
}

std::size_t IniModel::FindValue(std::size_t s, std::string_view name) const {
    return Position(sections[s], name);
}

std::string_view IniModel::OrderName(std::size_t s, std::size_t i) const {
    std::uint32_t entry = sections[s].order[i];
    return entry == Cleared ? std::string_view() : ValueName(s, entry);
}

void IniModel::SetValue(std::size_t s, std::string_view name, std::string_view raw) {
    Section& section = sections[s];
    std::size_t pos = Position(section, name);
    if (pos == None) {
        Text ownName = Own(name);
        Text ownRaw = Own(raw);
        AddEntry(section, ownName, ownRaw);
        section.order.push_back(static_cast<std::uint32_t>(section.entries.size() - 1));
    } else {
        Assign(section.entries[pos].raw, raw);
    }
    ++version;
}

void IniModel::EraseValue(std::size_t s, std::string_view name) {
    Section& section = sections[s];
    std::size_t pos = Position(section, name);
    if (pos == None) return;
    // Lines whose value was cleared have an empty name too.
    auto gone = [&](std::uint32_t line) { return line == pos || (name.empty() && line == Cleared); };
    section.order.erase(std::remove_if(section.order.begin(), section.order.end(), gone), section.order.end());
    RemoveEntry(section, pos);
    ++version;
}

void IniModel::ClearValue(std::size_t s, std::string_view name) {
    Section& section = sections[s];
    std::size_t pos = Position(section, name);
    if (pos == None) return;
    // Lines keep their place, so indexes into the order stay valid; Serialize passes over them.
    for (std::uint32_t& line : section.order)
        if (line == pos) line = Cleared;
    RemoveEntry(section, pos);
    ++version;
}

// Sections

std::size_t IniModel::FindSection(std::string_view name) const {
    // No table exists before the first section, and the mask would be wrong for a size of zero.
    if (sectionSlots.empty()) return None;
    SectionNameEqual equal;
    std::size_t mask = sectionSlots.size() - 1;
    for (std::size_t at = SectionNameHash()(name) & mask;; at = (at + 1) & mask) {
        std::uint32_t slot = sectionSlots[at];
        if (slot == 0) return None;
        if (equal(View(sections[slot - 1].name), name)) return slot - 1;
    }
}

void IniModel::IndexSections() {
    sectionSlots.assign(SlotCount(sections.size()), 0);
    std::size_t mask = sectionSlots.size() - 1;
    SectionNameHash hash;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        std::size_t at = hash(View(sections[s].name)) & mask;
        while (sectionSlots[at] != 0) at = (at + 1) & mask;
        sectionSlots[at] = static_cast<std::uint32_t>(s + 1);
    }
}

// The section must already be in the list, as its name and the count are read from there. With 16
// slots, a 9th section makes 18 exceed 16 and rebuilds the table with 32.
void IniModel::InsertSection(std::size_t s) {
    if (2 * sections.size() > sectionSlots.size()) {
        IndexSections();
        return;
    }
    std::size_t mask = sectionSlots.size() - 1;
    std::size_t at = SectionNameHash()(View(sections[s].name)) & mask;
    while (sectionSlots[at] != 0) at = (at + 1) & mask;
    sectionSlots[at] = static_cast<std::uint32_t>(s + 1);
}

std::size_t IniModel::AddSection(std::string_view name) {
    Section section;
    section.name = Own(name);
    sections.push_back(std::move(section));
    InsertSection(sections.size() - 1);
    ++layout;
    ++version;
    return sections.size() - 1;
}

// One pass that moves the kept sections down: removing 1 and 3 of five leaves 0, moves 2 to 1 and
// 4 to 2. A position out of order would be missed and its section would stay.
void IniModel::RemoveSections(const std::vector<std::size_t>& positions) {
    if (positions.empty()) return;
    std::size_t next = 0, kept = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (next < positions.size() && positions[next] == s) {
            ++next;
            Section& gone = sections[s];
            Release(gone.name);
            for (const Entry& entry : gone.entries) {
                Release(entry.name);
                Release(entry.raw);
            }
            continue;
        }
        if (kept != s) sections[kept] = std::move(sections[s]);
        ++kept;
    }
    sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(kept), sections.end());
    IndexSections();
    ++layout;
    ++version;
}

// The text

void IniModel::StoreParsed(Section& pending, Text name, std::string_view bytes) {
    std::size_t count = pending.order.size();
    std::size_t s = None;
    if (bytes.empty()) {
        s = FindSection(View(name));
    } else if (auto at = parsedSections.find(bytes); at != parsedSections.end()) {
        s = at->second;
    }
    if (s == None) {
        // A section of its own, also when another one has the same ANSI name
        // (names that differ in characters without an ANSI form): lookups by
        // that name find the first.
        const std::uint32_t position = static_cast<std::uint32_t>(sections.size());
        pending.name = name;
        sections.push_back(std::move(pending));
        InsertSection(sections.size() - 1);
        pending = Section();
        if (!bytes.empty()) parsedSections.emplace(bytes, position);
        for (std::size_t e = 0; e < pendingBytes.size(); ++e)
            if (!pendingBytes[e].empty())
                parsedValues.emplace(SourceKey{position, pendingBytes[e]}, static_cast<std::uint32_t>(e));
    } else {
        // A section of a name seen before is merged into the first: its
        // values replace the earlier ones of the same name in their place,
        // its other names are added at the end.
        Section& target = sections[s];
        std::vector<std::uint32_t> into(pending.entries.size());
        std::vector<bool> known(pending.entries.size());
        for (std::size_t e = 0; e < pending.entries.size(); ++e) {
            const Entry& entry = pending.entries[e];
            const std::string_view entryBytes = pendingBytes[e];
            std::size_t pos = None;
            if (entryBytes.empty()) {
                pos = Position(target, View(entry.name));
            } else if (auto at = parsedValues.find(SourceKey{static_cast<std::uint32_t>(s), entryBytes});
                       at != parsedValues.end()) {
                pos = at->second;
            }
            known[e] = pos != None;
            if (pos == None) {
                AddEntry(target, entry.name, entry.raw,
                         !entryBytes.empty() && Position(target, View(entry.name)) != None);
                pos = target.entries.size() - 1;
                if (!entryBytes.empty())
                    parsedValues.emplace(SourceKey{static_cast<std::uint32_t>(s), entryBytes},
                                         static_cast<std::uint32_t>(pos));
            } else {
                target.entries[pos].raw = entry.raw;
            }
            into[e] = static_cast<std::uint32_t>(pos);
        }
        for (std::uint32_t line : pending.order)
            if (!known[line]) target.order.push_back(into[line]);
        pending.entries.clear();
        pending.order.clear();
        pending.slots.clear();
    }
    pendingBytes.clear();
    // The next section is likely of a similar size.
    pending.entries.reserve(count);
    pending.order.reserve(count);
}

void IniModel::Parse(String text) {
    if (text.size() >= Owned) throw std::bad_alloc();
    file = std::move(text);
    ParseText();
}

void IniModel::Parse(String text, String bytes, IniEncoding how) {
    if (text.size() >= Owned) throw std::bad_alloc();
    file = std::move(text);
    if (how != IniEncoding::Ansi) {
        encoding = how;
        source = std::move(bytes);
        MapLines();
    }
    ParseText();
}

void IniModel::ParseText() {
    // The model grows with the lines found: nothing is reserved from the
    // size of the text or the count of any character in it.
    ++layout;
    ++version;
    const char* base = file.data();
    auto piece = [base](const char* b, const char* e) {
        return Text{static_cast<std::uint32_t>(b - base), static_cast<std::uint32_t>(e - b)};
    };
    Section pending;
    // The header text of the pending section as written, between "[" and "]".
    const char* headerBegin = nullptr;
    const char* headerEnd = nullptr;
    LineBytes nearName, nearHeader;
    auto store = [&]() {
        const char* b = headerBegin;
        const char* e = headerEnd;
        TrimRange(b, e);
        const Text name = piece(b, e);
        StoreParsed(pending, name, Distinct(name, Part::Header, nearHeader));
    };
    parsedSections.clear();
    parsedValues.clear();
    pendingBytes.clear();
    std::unordered_map<std::string_view, std::uint32_t> pendingBySource;
    const char* p = base;
    const char* end = p + file.size();
    bool anyLine = false;
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
        const char* b = p;
        const char* e = lineEnd;
        p = lineEnd + 1;
        TrimRange(b, e);
        if (b == e) continue;
        anyLine = true;
        if (*b == '[') {
            if (headerBegin != headerEnd) {
                store();
                pendingBySource.clear();
            }
            const char* close = b + 1;
            while (close < e && *close != ']') ++close;
            headerBegin = b + 1;
            headerEnd = close;
            continue;
        }
        // The separator is the first "=", unless a double quote comes
        // before it: then the whole line is the name.
        const char* sep = b;
        while (sep < e && *sep != '=' && *sep != '"') ++sep;
        const char* nameEnd = sep < e && *sep == '=' ? sep : e;
        const char* rawBegin = nameEnd;
        const char* nameBegin = b;
        TrimRange(nameBegin, nameEnd);
        Text name = piece(nameBegin, nameEnd);
        Text raw = piece(rawBegin, e);
        // Names alike in ANSI but not in their bytes are different names.
        const std::string_view bytes = Distinct(name, Part::Name, nearName);
        std::size_t pos = None;
        if (bytes.empty()) {
            pos = Position(pending, View(name));
        } else if (auto at = pendingBySource.find(bytes); at != pendingBySource.end()) {
            pos = at->second;
        }
        if (pos == None) {
            AddEntry(pending, name, raw, !bytes.empty() && Position(pending, View(name)) != None);
            pos = pending.entries.size() - 1;
            pendingBytes.push_back(bytes);
            if (!bytes.empty()) pendingBySource.emplace(bytes, static_cast<std::uint32_t>(pos));
        } else {
            pending.entries[pos].raw = raw;
        }
        pending.order.push_back(static_cast<std::uint32_t>(pos));
    }
    if (headerBegin != headerEnd && !pending.entries.empty()) store();
    // No line found a named section: the text is kept whole (Unplaced).
    unplaced = Text();
    if (anyLine && std::none_of(sections.begin(), sections.end(),
                                [this](const Section& section) { return !View(section.name).empty(); }))
        unplaced = Text{0, static_cast<std::uint32_t>(file.size())};
    std::unordered_map<std::string_view, std::uint32_t>().swap(parsedSections);
    std::unordered_map<SourceKey, std::uint32_t, SourceKeyHash>().swap(parsedValues);
    std::vector<std::string_view>().swap(pendingBytes);
}

namespace {

// Whether an unplaced text needs a line end before what follows it.
bool NeedsLineEnd(std::string_view text) {
    return !text.empty() && text.back() != '\r' && text.back() != '\n';
}

}  // namespace

String IniModel::Serialize() const {
    const std::string_view kept = View(unplaced);
    std::size_t size = kept.size() + 2;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const Section& section = sections[s];
        std::size_t nameSize = View(section.name).size();
        if (nameSize == 0) continue;
        size += nameSize + 6;
        for (std::uint32_t line : section.order) {
            if (line == Cleared) continue;
            const Entry& entry = section.entries[line];
            std::size_t n = View(entry.name).size();
            if (n != 0) size += n + View(entry.raw).size() + 2;
        }
    }
    String out;
    out.reserve(size);
    out.append(kept.data(), kept.size());
    if (NeedsLineEnd(kept)) out += "\r\n";
    for (const Section& section : sections) {
        std::string_view name = View(section.name);
        if (name.empty()) continue;
        out += '[';
        out.append(name.data(), name.size());
        out += "]\r\n";
        for (std::uint32_t line : section.order) {
            if (line == Cleared) continue;
            const Entry& entry = section.entries[line];
            std::string_view valueName = View(entry.name);
            if (valueName.empty()) continue;
            std::string_view raw = View(entry.raw);
            out.append(valueName.data(), valueName.size());
            out.append(raw.data(), raw.size());
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

// The file's own bytes

namespace {

std::size_t MarkLength(IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf8Mark: return 3;
    case IniEncoding::Utf16LeMark:
    case IniEncoding::Utf16BeMark: return 2;
    default: return 0;
    }
}

const char* MarkOf(IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf8Mark: return "\xEF\xBB\xBF";
    case IniEncoding::Utf16LeMark: return "\xFF\xFE";
    case IniEncoding::Utf16BeMark: return "\xFE\xFF";
    default: return "";
    }
}

bool IsLineEnd(unsigned c) { return c == '\r' || c == '\n'; }
bool IsBlankUnit(unsigned c) { return c == ' ' || c == '\t'; }

// The characters that place the parts of a line: a section name lies
// between "[" and "]", a value name before the "=" (unless a double quote
// comes first) and the raw text from it. Decoding never makes nor drops
// one of them, except for an "=" that a composition swallows (= and U+0338)
// or a "[" or "]" that is the trail byte of a double-byte character, so a
// line whose counts of them agree in the text and in the bytes has them in
// the same places.
int MarkIndex(unsigned c) {
    switch (c) {
    case '=': return 0;
    case '"': return 1;
    case '[': return 2;
    case ']': return 3;
    default: return -1;
    }
}

}  // namespace

void IniModel::MapLines() {
    const std::size_t mark = MarkLength(encoding);
    unit = encoding == IniEncoding::Utf8Mark ? 1 : 2;
    bigEndian = encoding == IniEncoding::Utf16BeMark || encoding == IniEncoding::Utf16Be;
    // The bytes end where the decoded text ends (a last odd byte of UTF-16
    // is not read); a zero unit is a NUL character of the text.
    std::size_t end = source.size() < mark ? mark : source.size();
    end -= (end - mark) % unit;
    bool agree = end <= source.size() && end < (std::size_t(1) << 32);
    std::size_t t = 0, b = mark, be = b;
    const std::size_t n = file.size();
    const unsigned char* text = reinterpret_cast<const unsigned char*>(file.data());
    while (agree) {
        // The line in the text, [t, te), and in the bytes, [b, be), and the
        // same without blanks and tabs at their ends.
        std::size_t te = t;
        while (te < n && !IsLineEnd(text[te])) ++te;
        be = b;
        while (be < end && !IsLineEnd(UnitAt(be))) be += unit;
        std::size_t tb = t, tt = te, bb = b, bt = be;
        while (tb < tt && IsBlankUnit(text[tb])) ++tb;
        while (tt > tb && IsBlankUnit(text[tt - 1])) --tt;
        while (bb < bt && IsBlankUnit(UnitAt(bb))) bb += unit;
        while (bt > bb && IsBlankUnit(UnitAt(bt - unit))) bt -= unit;
        if ((tb == tt) != (bb == bt) || (te < n) != (be < end)) {
            agree = false;
            break;
        }
        if (tb < tt) {
            long counts[4] = {0, 0, 0, 0};
            for (std::size_t i = tb; i < tt; ++i)
                if (int k = MarkIndex(text[i]); k >= 0) ++counts[k];
            for (std::size_t i = bb; i < bt; i += unit)
                if (int k = MarkIndex(UnitAt(i)); k >= 0) --counts[k];
            if (counts[0] != 0 || counts[1] != 0 || counts[2] != 0 || counts[3] != 0) {
                agree = false;
                break;
            }
            lines.push_back(Line{static_cast<std::uint32_t>(tb), static_cast<std::uint32_t>(bb)});
        }
        if (te >= n) break;
        t = te + 1;
        b = be + unit;
    }
    if (!agree) {
        String().swap(source);
        std::vector<Line>().swap(lines);
        return;
    }
    // The last line, without a line end after it, may have been decoded
    // otherwise than it is when written with one (in UTF-8 a sequence cut
    // by the end of the text is one character, before a CR more than one).
    if (!lines.empty() && lines.back().text >= t) {
        String bytes(source, b, be - b);
        String decoded;
        if (unit == 1)
            bytes += "\r\n";
        else
            bytes += bigEndian ? String("\0\r\0\n", 4) : String("\r\0\n\0", 4);
        AppendAnsiOfFileBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / unit, unit,
                              bigEndian, decoded);
        const bool same = decoded.size() == n - t + 2 && decoded.compare(0, n - t, file, t, n - t) == 0 &&
                          decoded.compare(n - t, 2, "\r\n") == 0;
        if (!same) lines.back().bytes = Unmapped;
    }
    source.resize(end);
    if (lines.capacity() > lines.size() + lines.size() / 4) lines.shrink_to_fit();
}

std::string_view IniModel::SourceOf(Text t, Part part, LineBytes& near) const {
    if ((t.size & Owned) || lines.empty()) return {};
    // The line of t: most often the one asked last or the next one.
    auto holds = [&](std::size_t i) {
        return i < lines.size() && lines[i].text <= t.at && (i + 1 == lines.size() || t.at < lines[i + 1].text);
    };
    std::size_t i = near.line;
    if (!holds(i) && !holds(i = i + 1)) {
        auto after = std::upper_bound(lines.begin(), lines.end(), t.at,
                                      [](std::uint32_t at, const Line& line) { return at < line.text; });
        if (after == lines.begin()) return {};
        i = static_cast<std::size_t>(after - lines.begin()) - 1;
    }
    if (lines[i].bytes == Unmapped) return {};
    if (i != near.line) {
        near.line = i;
        near.begin = lines[i].bytes;
        std::size_t e = near.begin;
        std::size_t separator = None;
        bool placed = false;
        while (e < source.size()) {
            const unsigned c = UnitAt(e);
            if (IsLineEnd(c)) break;
            // The separator is the first "=", unless a double quote comes
            // before it.
            if (!placed && (c == '=' || c == '"')) {
                placed = true;
                if (c == '=') separator = e;
            }
            e += unit;
        }
        while (e > near.begin && IsBlankUnit(UnitAt(e - unit))) e -= unit;
        near.end = e;
        near.separator = separator == None ? e : separator;
    }
    std::size_t from = near.begin, to = near.end;
    switch (part) {
    case Part::Header:
        if (from == to || UnitAt(from) != '[') return {};
        from += unit;
        for (to = from; to < near.end && UnitAt(to) != ']';) to += unit;
        while (from < to && IsBlankUnit(UnitAt(from))) from += unit;
        break;
    case Part::Name:
        if (t.at != lines[i].text) return {};
        to = near.separator;
        break;
    case Part::Raw:
        if (near.separator == near.end) return {};
        from = near.separator;
        break;
    }
    if (part != Part::Raw)
        while (to > from && IsBlankUnit(UnitAt(to - unit))) to -= unit;
    return std::string_view(source.data() + from, to - from);
}

std::string_view IniModel::Distinct(Text t, Part part, LineBytes& near) const {
    if (lines.empty()) return {};
    const std::string_view text = View(t);
    if (text.find('?') == std::string_view::npos) return {};
    return SourceOf(t, part, near);
}

template <class Put>
void IniModel::EncodeWith(Put& put) const {
    LineBytes near;
    if (const std::string_view kept = View(unplaced); !kept.empty()) {
        // The file's bytes after the mark, when every line was mapped to
        // them (so they decode to the text).
        if (!lines.empty() && lines.back().bytes != Unmapped)
            put.Bytes(std::string_view(source).substr(MarkLength(encoding)));
        else
            put.Ansi(kept);
        if (NeedsLineEnd(kept)) put.Ansi("\r\n");
    }
    auto piece = [&](Text t, Part part) {
        std::string_view text = View(t);
        if (text.empty()) return;
        std::string_view bytes = SourceOf(t, part, near);
        if (!bytes.empty())
            put.Bytes(bytes);
        else
            put.Ansi(text);
    };
    for (const Section& section : sections) {
        if (View(section.name).empty()) continue;
        put.Ansi("[");
        piece(section.name, Part::Header);
        put.Ansi("]\r\n");
        for (std::uint32_t line : section.order) {
            if (line == Cleared) continue;
            const Entry& entry = section.entries[line];
            if (View(entry.name).empty()) continue;
            piece(entry.name, Part::Name);
            piece(entry.raw, Part::Raw);
            put.Ansi("\r\n");
        }
        put.Ansi("\r\n");
    }
}

String IniModel::Encode() const {
    if (encoding == IniEncoding::Ansi) return Serialize();
    const bool utf8 = encoding == IniEncoding::Utf8Mark;
    const bool big = encoding == IniEncoding::Utf16BeMark || encoding == IniEncoding::Utf16Be;
    auto append = [utf8, big](std::string_view ansi, String& out) {
        if (utf8)
            AppendUtf8OfAnsi(ansi.data(), ansi.size(), out);
        else
            AppendUtf16OfAnsi(ansi.data(), ansi.size(), big, out);
    };
    // Counted first, so that the file's bytes are made without slack.
    struct Count {
        decltype(append)& encode;
        std::size_t utf16;
        std::size_t size;
        String scratch;
        void Bytes(std::string_view bytes) { size += bytes.size(); }
        void Ansi(std::string_view ansi) {
            bool ascii = true;
            for (char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii) {
                size += ansi.size() << utf16;
                return;
            }
            scratch.clear();
            encode(ansi, scratch);
            size += scratch.size();
        }
    } count{append, utf8 ? 0u : 1u, 0, String()};
    EncodeWith(count);
    struct Write {
        decltype(append)& encode;
        String& out;
        void Bytes(std::string_view bytes) { out.append(bytes.data(), bytes.size()); }
        void Ansi(std::string_view ansi) { encode(ansi, out); }
    };
    String out;
    const char* mark = MarkOf(encoding);
    out.reserve(std::strlen(mark) + count.size);
    out += mark;
    Write write{append, out};
    EncodeWith(write);
    return out;
}

}  // namespace mvb
