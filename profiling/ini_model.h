// The ordered model of an INI text: sections in the order of the file, each
// with its value names in the order of their lines and one raw text per
// name.
//
// The texts of a loaded file are not copied: the model keeps the file's
// text as its store and every section name, value name and raw text read
// from it is a piece (offset and length) of that text. Texts written later
// each live in a slot of their own, reused when the value is written again
// and freed when it is deleted. Sections and values are found through open
// hash tables of their positions; a small section is searched in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/string.h"

namespace mvb {

class IniModel {
public:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    // Empties the model and frees its texts.
    void Clear();
    // Builds the model from the text of a file into an empty model; the
    // text becomes the model's store.
    void Parse(String text);
    // The text of the model: sections and lines with a name, CR LF after
    // each line and an empty line after each section.
    String Serialize() const;

    // Sections, by position in the order of the file.
    std::size_t SectionCount() const { return sections.size(); }
    std::string_view SectionName(std::size_t s) const { return View(sections[s].name); }
    // The section of a name compared without regard to case, or None.
    std::size_t FindSection(std::string_view name) const;
    // Appends an empty section (the name must be new) and gives its position.
    std::size_t AddSection(std::string_view name);
    // Removes the sections at the positions given (in increasing order); the
    // sections after them move up.
    void RemoveSections(const std::vector<std::size_t>& positions);

    // Values of section s. An entry is one value name with its raw text
    // (from the "=" on, empty for a line without "="); the order lists the
    // lines by entry, a name appearing on several lines several times.
    std::size_t FindValue(std::size_t s, std::string_view name) const;
    std::size_t ValueCount(std::size_t s) const { return sections[s].entries.size(); }
    std::string_view ValueName(std::size_t s, std::size_t entry) const {
        return View(sections[s].entries[entry].name);
    }
    std::string_view Raw(std::size_t s, std::size_t entry) const { return View(sections[s].entries[entry].raw); }
    std::size_t OrderSize(std::size_t s) const { return sections[s].order.size(); }
    // The name of line i; empty for a line whose value was cleared.
    std::string_view OrderName(std::size_t s, std::size_t i) const;
    // Stores raw as the text of name; a new name is added as a line at the
    // end of the order.
    void SetValue(std::size_t s, std::string_view name, std::string_view raw);
    // Removes name and every line of it.
    void EraseValue(std::size_t s, std::string_view name);
    // Removes name; its lines stay in the order as lines without a name.
    void ClearValue(std::size_t s, std::string_view name);

    // Changes whenever sections are added or removed (positions stay valid
    // while it does not change), and whenever anything changes at all.
    std::uint64_t Layout() const { return layout; }
    std::uint64_t Version() const { return version; }

private:
    // A text of the store: a piece of the file's text, or a slot of its own
    // (the Owned bit of size set, at is the slot).
    struct Text {
        std::uint32_t at = 0;
        std::uint32_t size = 0;
    };
    static constexpr std::uint32_t Owned = 0x80000000u;
    static constexpr std::uint32_t Cleared = 0xFFFFFFFFu;

    struct Entry {
        Text name;
        Text raw;
    };
    struct Section {
        Text name;
        std::vector<Entry> entries;
        // Per line, the entry of its name, or Cleared.
        std::vector<std::uint32_t> order;
        // Open hash table of entry positions + 1 (0: free), kept once the
        // section has more than IndexFrom entries.
        std::vector<std::uint32_t> slots;
    };

    std::string_view View(Text t) const {
        if (t.size & Owned) return owned[t.at];
        return std::string_view(file.data() + t.at, t.size);
    }
    Text Own(std::string_view text);
    void Assign(Text& t, std::string_view text);
    void Release(Text t);

    std::size_t Position(const Section& section, std::string_view name) const;
    void AddEntry(Section& section, Text name, Text raw);
    void IndexValues(Section& section) const;
    void RemoveEntry(Section& section, std::size_t entry);
    void IndexSections();
    void InsertSection(std::size_t s);
    // Merges pending (a section being read) into the model.
    void StoreParsed(Section& pending, Text name);

    String file;
    std::vector<String> owned;
    std::vector<std::uint32_t> freeSlots;
    std::vector<Section> sections;
    // Open hash table of section positions + 1 (0: free).
    std::vector<std::uint32_t> sectionSlots;
    std::uint64_t layout = 0;
    std::uint64_t version = 0;
};

}  // namespace mvb
