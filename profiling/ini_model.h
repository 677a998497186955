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
//
// A text decoded from a file in UTF-8 or UTF-16 keeps the file's bytes
// beside it, with where each line begins in the text and in the bytes: a
// section name, value name or raw text read from the file is written back
// (Encode) as the bytes it was read from, so characters without an ANSI form
// survive; texts written later are encoded from their ANSI text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/string.h"

namespace mvb {

// The encodings a file is read in, and written back in.
enum class IniEncoding { Ansi, Utf8Mark, Utf16LeMark, Utf16BeMark, Utf16Le, Utf16Be };

// The ANSI text of UTF-8 (unit 1) or UTF-16 (unit 2) bytes without their
// mark, appended to out: a zero unit is a NUL character of the text, as a
// zero byte is in ANSI text, and the text goes on after it.
void AppendAnsiOfFileBytes(const unsigned char* bytes, std::size_t units, unsigned unit, bool bigEndian,
                           String& out);

class IniModel {
public:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    // Empties the model and frees its texts.
    void Clear();
    // Builds the model from the text of a file into an empty model; the
    // text becomes the model's store.
    void Parse(String text);
    // The same for a text decoded from `bytes`, the whole file in
    // `encoding` (its mark included), which the model keeps for Encode.
    void Parse(String text, String bytes, IniEncoding encoding);
    // The text of the model: sections and lines with a name, CR LF after
    // each line and an empty line after each section.
    String Serialize() const;
    // A text none of whose lines the model could place in a named section
    // (no header with a name, or only headers without lines) is kept whole
    // as it was read and written first, by Serialize and by Encode (as the
    // file's bytes), so that a write loses none of its lines.
    std::string_view Unplaced() const { return View(unplaced); }
    // The encoding of the bytes given to Parse (ANSI without them).
    IniEncoding Encoding() const { return encoding; }
    // Serialize in the encoding of the file, with its mark: texts read from
    // the file as the bytes they were read from, the others encoded from
    // their ANSI text.
    String Encode() const;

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
    // alike: another entry has the same name (told apart by its bytes).
    void AddEntry(Section& section, Text name, Text raw, bool alike = false);
    void IndexValues(Section& section) const;
    void RemoveEntry(Section& section, std::size_t entry);
    void IndexSections();
    void InsertSection(std::size_t s);
    // Merges pending (a section being read) into the model; bytes is what
    // Distinct gives for its header.
    void StoreParsed(Section& pending, Text name, std::string_view bytes);
    // Builds the sections from file.
    void ParseText();

    // A non-blank line of a decoded text: where its first character (after
    // blanks and tabs) lies in the text and in the file's bytes.
    struct Line {
        std::uint32_t text;
        std::uint32_t bytes;  // Unmapped: the line is encoded from ANSI
    };
    static constexpr std::uint32_t Unmapped = 0xFFFFFFFFu;
    // The part of a line that a text read from it is written from.
    enum class Part { Header, Name, Raw };
    // A line of the file's bytes: the position in lines, the first and the
    // end of its characters without the blanks and tabs at its ends, and
    // its separator (end when it has none).
    struct LineBytes {
        std::size_t line = None;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t separator = 0;
    };
    // Fills lines from file and source; when the two do not agree line by
    // line, keeps no bytes (everything is then encoded from ANSI).
    void MapLines();
    // The code unit of the file's bytes at a byte position.
    unsigned UnitAt(std::size_t at) const {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(source.data()) + at;
        if (unit == 1) return b[0];
        return bigEndian ? (b[0] << 8) | b[1] : b[0] | (b[1] << 8);
    }
    // The bytes a text read from the file was read from, empty when it has
    // none (written later, or not mapped). `near` is the line of the text
    // asked last, and becomes this text's line.
    std::string_view SourceOf(Text t, Part part, LineBytes& near) const;
    // The bytes a name read from the file tells names apart by, beside its
    // ANSI text: empty for a name whose ANSI text has no "?" (the default
    // character of characters without an ANSI form) or that has no bytes.
    std::string_view Distinct(Text t, Part part, LineBytes& near) const;
    template <class Put>
    void EncodeWith(Put& put) const;

    String file;
    // The whole of file when no line of it found a named section, else empty.
    Text unplaced;
    // For a decoded text: the file's bytes (up to where the text ends) and
    // its lines; a code unit of the bytes is unit bytes long.
    String source;
    IniEncoding encoding = IniEncoding::Ansi;
    std::uint8_t unit = 1;
    bool bigEndian = false;
    std::vector<Line> lines;
    std::vector<String> owned;
    std::vector<std::uint32_t> freeSlots;
    std::vector<Section> sections;
    // Open hash table of section positions + 1 (0: free).
    std::vector<std::uint32_t> sectionSlots;
    // While a text is parsed: the sections and values whose names have
    // bytes to tell them apart (Distinct), by those bytes; and the bytes of
    // the names of the pending section's entries.
    struct SourceKey {
        std::uint32_t section;
        std::string_view bytes;
        bool operator==(const SourceKey& o) const { return section == o.section && bytes == o.bytes; }
    };
    struct SourceKeyHash {
        std::size_t operator()(const SourceKey& k) const {
            return std::hash<std::string_view>()(k.bytes) ^ (std::size_t(k.section) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<std::string_view, std::uint32_t> parsedSections;
    std::unordered_map<SourceKey, std::uint32_t, SourceKeyHash> parsedValues;
    std::vector<std::string_view> pendingBytes;
    std::uint64_t layout = 0;
    std::uint64_t version = 0;
};

}  // namespace mvb
