// The private-profile format engine: our own reader and writer of the
// files of the Windows private-profile calls, with their results, buffer
// conventions and file layout, on every platform.
//
// The file is read afresh by every call and written back whole, with CR LF
// line ends, when a write changed something (FileUpdate: replaced as one
// step, under the file's lock):
// - lines end at LF or CR; blanks (white space and Ctrl-Z) at both ends of
//   a line are dropped, and so are empty lines;
// - a line that begins with "[" and holds a "]" starts a section named by
//   the text between the "[" and the last "]", blanks dropped; the rest of
//   the line is ignored. Lines before the first section belong to a
//   section without a name, written without a header;
// - any other line is an entry: the name before the first "=" (blanks
//   dropped) and the value after it (leading blanks dropped), or a name
//   alone when there is no "=". Names beginning with ";" are comments:
//   they can be read by name but are left out of the lists;
// - sections and names are found without regard to case; the first match
//   counts, later sections or entries of the same name are kept as they
//   are but never found.
// - a NUL byte ends the text of its line: what follows it up to the line
//   end is neither part of a name or value nor a line of its own. A line
//   that holds a NUL is written back with the bytes it was read with until
//   a write changes its entry; a line whose text is empty (it begins with
//   the NUL) is never found or listed, only kept.
// A UTF-8 byte-order mark at the start is kept; the text after it is read
// as ANSI text like any other. A file in UTF-16, with its mark or without
// one (GuessUtf16, the statistics the INI store uses too), is read as its
// ANSI text and written back in UTF-16 with the mark it had: every header
// name, value name and value that a write did not change is written as the
// bytes it was read from, so characters without an ANSI form survive.
#include "base/private_profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <mutex>

#include "base/file_text.h"
#include "base/string.h"
#include "base/utf16_guess.h"
#include "base/utf8.h"

namespace mvb {

namespace {

struct Entry {
    std::string name;
    bool hasValue = false;
    std::string value;
    std::string line;  // the line as read, blanks dropped, when it holds a NUL
    // In a UTF-16 file, the bytes that name, value and line were read from
    // (empty: encoded from the ANSI text when written).
    std::string nameBytes, valueBytes, lineBytes;
};

// A line kept for its bytes only: its text before the NUL is empty.
bool IsHidden(const Entry& entry) { return entry.name.empty() && !entry.hasValue; }

struct Section {
    std::string name;
    std::string header;  // the header line as read, when it holds a NUL
    std::vector<Entry> entries;
    std::string nameBytes, headerBytes;  // as for Entry
};

struct Profile {
    std::string mark;               // the byte-order mark the file began with
    bool utf16 = false;             // the file is UTF-16 (with a mark or without)
    bool bigEndian = false;
    std::vector<Section> sections;  // the first one is the unnamed section
};

const char kUtf8Mark[] = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
}

std::string Trimmed(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return std::string(begin, end);
}

std::string Trimmed(const std::string& text) { return Trimmed(text.data(), text.data() + text.size()); }

std::string LeadTrimmed(const char* text) {
    while (IsBlank(*text)) ++text;
    return text;
}

bool SameName(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }

// A UTF-16 text as ANSI text of the same lines: each line (up to a CR or LF
// unit) decoded alone, a NUL unit kept as a NUL character, each CR or LF
// unit as that character; and where each line's units begin.
struct Utf16Lines {
    const unsigned char* units = nullptr;  // the bytes after the mark
    std::size_t count = 0;                 // units
    bool bigEndian = false;
    std::vector<std::size_t> begins;       // per line, its first unit (and the end)

    unsigned Unit(std::size_t i) const {
        return bigEndian ? (units[2 * i] << 8) | units[2 * i + 1] : units[2 * i] | (units[2 * i + 1] << 8);
    }
    std::string Decode(std::size_t from, std::size_t to) const {
        String text;
        for (std::size_t at = from; at <= to; ++at)
            if (at == to || Unit(at) == 0) {
                AppendAnsiOfUtf16(units + 2 * from, at - from, bigEndian, text);
                if (at < to) text += '\0';
                from = at + 1;
            }
        return std::string(text.data(), text.size());
    }
    std::string Text() {
        std::string text;
        std::size_t from = 0;
        for (std::size_t i = 0; i <= count; ++i) {
            const unsigned u = i < count ? Unit(i) : 0;
            if (i < count && u != '\r' && u != '\n') continue;
            begins.push_back(from);
            text += Decode(from, i);
            if (i < count) text += static_cast<char>(u);
            from = i + 1;
        }
        begins.push_back(count + 1);
        return text;
    }
    // The bytes of the units of line k from its first unit that is not
    // blank, where the ANSI text of the piece begins, to the last one that
    // is not, searched for the pieces of a line: the whole line, the header's
    // name between "[" and its last "]", the name before the first "=" and
    // the value after it. Empty when the bytes do not decode to ansi (a line
    // cut at a NUL keeps its bytes all the same).
    enum class Piece { Line, Header, Name, Value };
    std::string Bytes(std::size_t k, Piece piece, const std::string& ansi) const {
        std::size_t from = begins[k], to = begins[k + 1] - 1;
        auto blank = [&](std::size_t i) { return Unit(i) < 0x80 && IsBlank(static_cast<char>(Unit(i))); };
        auto find = [&](unsigned c, bool last) {
            std::size_t found = to;
            for (std::size_t i = from; i < to; ++i)
                if (Unit(i) == c) {
                    found = i;
                    if (!last) break;
                }
            return found;
        };
        if (piece == Piece::Header) {
            from = find('[', false) + 1;
            to = find(']', true);
        } else if (piece == Piece::Name || piece == Piece::Value) {
            const std::size_t eq = find('=', false);
            if (piece == Piece::Name) to = eq; else from = eq + 1;
        }
        if (from > to) return {};
        while (from < to && blank(from)) ++from;
        while (to > from && blank(to - 1)) --to;
        if (ansi.find('\0') == std::string::npos && Decode(from, to) != ansi) return {};
        return std::string(reinterpret_cast<const char*>(units) + 2 * from, 2 * (to - from));
    }
};

Profile Parse(const std::string& bytes) {
    Profile profile;
    profile.sections.emplace_back();
    const char* p = bytes.data();
    std::string decoded;
    Utf16Lines utf16;
    if (bytes.compare(0, 3, kUtf8Mark) == 0) {
        profile.mark = kUtf8Mark;
        p += 3;
    } else {
        const bool le = bytes.compare(0, 2, "\xFF\xFE") == 0, be = bytes.compare(0, 2, "\xFE\xFF") == 0;
        const Utf16Guess guess = le || be ? Utf16Guess::No : GuessUtf16(bytes.data(), bytes.size());
        if (le || be || guess != Utf16Guess::No) {
            profile.utf16 = true;
            profile.bigEndian = be || guess == Utf16Guess::BigEndian;
            if (le || be) profile.mark = bytes.substr(0, 2);
            utf16.units = reinterpret_cast<const unsigned char*>(bytes.data()) + profile.mark.size();
            utf16.count = (bytes.size() - profile.mark.size()) / 2;
            utf16.bigEndian = profile.bigEndian;
            decoded = utf16.Text();
            p = decoded.data();
        }
    }
    const char* end = profile.utf16 ? decoded.data() + decoded.size() : bytes.data() + bytes.size();
    using Piece = Utf16Lines::Piece;
    std::size_t k = 0;  // the line's number, for the bytes of a UTF-16 file
    auto bytesOf = [&](Piece piece, const std::string& ansi) {
        return profile.utf16 ? utf16.Bytes(k, piece, ansi) : std::string();
    };
    for (; p < end; ++k) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
        const char* next = lineEnd < end ? lineEnd + 1 : end;
        while (p < lineEnd && IsBlank(*p)) ++p;
        while (lineEnd > p && IsBlank(lineEnd[-1])) --lineEnd;
        // The text ends at a NUL; the line's bytes are kept when it has one.
        const char* textEnd = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(lineEnd - p)));
        const std::string line = textEnd ? std::string(p, lineEnd) : std::string();
        if (!textEnd) textEnd = lineEnd;
        while (textEnd > p && IsBlank(textEnd[-1])) --textEnd;
        std::vector<Entry>& entries = profile.sections.back().entries;
        if (p < textEnd) {
            const char* close = nullptr;
            if (*p == '[')
                for (const char* q = textEnd; q > p; --q)
                    if (q[-1] == ']') {
                        close = q - 1;
                        break;
                    }
            if (close) {
                profile.sections.emplace_back();
                Section& section = profile.sections.back();
                section.name = Trimmed(p + 1, close);
                section.header = line;
                if (!line.empty()) section.headerBytes = bytesOf(Piece::Line, line);
                else section.nameBytes = bytesOf(Piece::Header, section.name);
            } else {
                Entry entry;
                entry.line = line;
                const char* eq = static_cast<const char*>(std::memchr(p, '=', static_cast<std::size_t>(textEnd - p)));
                if (eq) {
                    entry.name = Trimmed(p, eq);
                    entry.hasValue = true;
                    entry.value = Trimmed(eq + 1, textEnd);
                    if (line.empty()) {
                        entry.nameBytes = bytesOf(Piece::Name, entry.name);
                        entry.valueBytes = bytesOf(Piece::Value, entry.value);
                    }
                } else {
                    entry.name = std::string(p, textEnd);
                    if (line.empty()) entry.nameBytes = bytesOf(Piece::Line, entry.name);
                }
                if (!line.empty()) entry.lineBytes = bytesOf(Piece::Line, line);
                // A second nameless entry right after another is dropped.
                if (!(entry.name.empty() && !entries.empty() && entries.back().name.empty() &&
                      !IsHidden(entries.back())))
                    entries.push_back(std::move(entry));
            }
        } else if (!line.empty()) {
            Entry hidden;
            hidden.line = line;
            hidden.lineBytes = bytesOf(Piece::Line, line);
            entries.push_back(std::move(hidden));
        }
        p = next;
    }
    return profile;
}

// A UTF-16 file: each piece as the bytes it was read from, or encoded from
// its ANSI text; the mark as it was. Without a mark, a text that would no
// longer be taken for UTF-16 (a control character written since) gets one.
std::string SerializeUtf16(const Profile& profile) {
    std::string out;
    auto put = [&](const std::string& ansi, const std::string& bytes) {
        if (!bytes.empty()) {
            out += bytes;
            return;
        }
        const String encoded = Utf16FromAnsi(ansi.data(), ansi.size(), profile.bigEndian);
        out.append(encoded.data(), encoded.size());
    };
    for (const Section& section : profile.sections) {
        if (!section.name.empty()) {
            if (!section.header.empty()) {
                put(section.header, section.headerBytes);
            } else {
                put("[", {});
                put(section.name, section.nameBytes);
                put("]", {});
            }
            put("\r\n", {});
        }
        for (const Entry& entry : section.entries) {
            if (!entry.line.empty()) {
                put(entry.line, entry.lineBytes);
            } else {
                put(entry.name, entry.nameBytes);
                if (entry.hasValue) {
                    put("=", {});
                    put(entry.value, entry.valueBytes);
                }
            }
            put("\r\n", {});
        }
    }
    const Utf16Guess order = profile.bigEndian ? Utf16Guess::BigEndian : Utf16Guess::LittleEndian;
    std::string mark = profile.mark;
    if (mark.empty() && !out.empty() && GuessUtf16(out.data(), out.size()) != order)
        mark = profile.bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    return mark + out;
}

std::string Serialize(const Profile& profile) {
    if (profile.utf16) return SerializeUtf16(profile);
    std::string text = profile.mark;
    for (const Section& section : profile.sections) {
        if (!section.name.empty())
            text += (section.header.empty() ? "[" + section.name + "]" : section.header) + "\r\n";
        for (const Entry& entry : section.entries) {
            if (!entry.line.empty()) {
                text += entry.line;
            } else {
                text += entry.name;
                if (entry.hasValue) text += "=" + entry.value;
            }
            text += "\r\n";
        }
    }
    return text;
}

// The largest file the calls read.
constexpr std::size_t kMaxProfileBytes = std::size_t(1) << 30;

// The file as a profile; a file that is missing or cannot be read is an
// empty one, as the readers take it.
Profile Load(const char* file) {
    String bytes;
    try {
        if (file) ReadWholeFile(file, bytes, kMaxProfileBytes);
    } catch (const Exception&) {
        bytes.clear();
    }
    return Parse(std::string(bytes.data(), bytes.size()));
}

// One read-modify-write of the file: change edits the profile and tells
// whether it changed it; only then is the file replaced. Writes of one
// process take turns, and the file lock keeps out the other processes for
// the whole of it. False on any failure, with the file as it was.
template <class Change>
bool Update(const char* file, Change change) {
    static std::mutex writers;
    std::lock_guard<std::mutex> turn(writers);
    try {
        FileUpdate update(file);
        const String bytes = update.Read(kMaxProfileBytes);
        Profile profile = Parse(std::string(bytes.data(), bytes.size()));
        if (!change(profile)) return true;
        const std::string text = Serialize(profile);
        update.Replace(String(text.data(), text.size()));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

Section* FindSection(Profile& profile, const std::string& name) {
    for (Section& section : profile.sections)
        if (SameName(section.name, name)) return &section;
    return nullptr;
}

Entry* FindEntry(Section* section, const std::string& name) {
    if (!section) return nullptr;
    for (Entry& entry : section->entries)
        if (!IsHidden(entry) && SameName(entry.name, name)) return &entry;
    return nullptr;
}

bool IsComment(const std::string& name) { return !name.empty() && name[0] == ';'; }

// Copies at most count - 1 characters of text and a NUL (count > 0);
// gives the number of characters copied.
std::size_t CopyCut(char* out, const std::string& text, std::size_t count) {
    std::size_t n = std::min(text.size(), count - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n;
}

// A value or default into the caller's buffer. A value in matching quotes
// loses them; when the value is cut, the cut is made before the closing
// quote is dropped, so it takes one more character away.
std::uint32_t CopyValue(char* buffer, std::uint32_t size, const std::string& value, bool stripQuotes) {
    std::string text = value;
    bool quoted = false;
    if (stripQuotes && text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0]) {
        text.erase(0, 1);
        quoted = true;
    }
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    if (quoted && size >= text.size() && n > 0) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<std::uint32_t>(n);
}

// The names of the entries of a section that have a value, each ended by a
// NUL and the list by one more. A list that does not fit is cut in its last
// name and ended by two NULs; the result is then size - 2 (size > 2).
std::uint32_t ListEntryNames(const Section& section, char* buffer, std::uint32_t size) {
    std::size_t len = size;
    char* p = buffer;
    for (const Entry& entry : section.entries) {
        if (len <= 2) break;
        if (IsComment(entry.name) || !entry.hasValue) continue;  // hidden lines too
        std::size_t n = CopyCut(p, entry.name, len - 1);
        len -= n + 1;
        p += n + 1;
        if (len < 2) break;
    }
    *p = '\0';
    if (len <= 1) {
        p[-1] = '\0';
        return size - 2;
    }
    return static_cast<std::uint32_t>(size - len);
}

// The lines name=value (or the name alone) of a section, comments left out,
// each ended by a NUL, and the NUL that ends the list.
std::string SectionLines(const Section& section) {
    std::string lines;
    for (const Entry& entry : section.entries) {
        if (IsComment(entry.name) || IsHidden(entry)) continue;
        lines += entry.name;
        if (entry.hasValue) lines += "=" + entry.value;
        lines += '\0';
    }
    return lines + '\0';
}

// The names of the named sections, laid out as ListEntryNames lays out its
// list, cut a little earlier: a name that only just fits is cut as well.
std::uint32_t ListSectionNames(const Profile& profile, char* buffer, std::uint32_t size) {
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t free = size - 1;
    char* p = buffer;
    for (const Section& section : profile.sections) {
        if (section.name.empty()) continue;
        std::size_t length = section.name.size() + 1;
        if (length >= free) {
            std::memcpy(p, section.name.data(), free - 1);
            p += free - 1;
            *p++ = '\0';
            *p = '\0';
            return size - 2;
        }
        std::memcpy(p, section.name.c_str(), length);
        p += length;
        free -= length;
    }
    *p = '\0';
    return static_cast<std::uint32_t>(p - buffer);
}

// Default texts lose their trailing blanks (the first character stays).
std::string DefaultText(const char* fallback) {
    std::string text = fallback ? fallback : "";
    std::size_t keep = text.size();
    while (keep > 1 && text[keep - 1] == ' ') --keep;
    text.resize(keep);
    return text;
}

// Deletions take the names as they are given: the first section of the
// name goes, or the first entry of the name in a section of that name.
bool DeleteSection(Profile& profile, const std::string& name) {
    for (auto it = profile.sections.begin(); it != profile.sections.end(); ++it)
        if (SameName(it->name, name)) {
            profile.sections.erase(it);
            return true;
        }
    return false;
}

bool DeleteEntry(Profile& profile, const std::string& section, const std::string& key) {
    for (Section& s : profile.sections) {
        if (!SameName(s.name, section)) continue;
        for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
            if (!IsHidden(*it) && SameName(it->name, key)) {
                s.entries.erase(it);
                return true;
            }
    }
    return false;
}

// The entry a write goes to: the first entry of the name in the first
// section of the name (names compared without their blanks), or a new one
// at the end of the section, in a new section at the end of the file when
// there is none. New names keep the blanks at their end, so that the next
// write of the same call does not find them; the file read back drops them.
Section& SectionToWrite(Profile& profile, const char* name) {
    if (Section* section = FindSection(profile, Trimmed(name))) return *section;
    profile.sections.emplace_back();
    profile.sections.back().name = LeadTrimmed(name);
    return profile.sections.back();
}

Entry& EntryToWrite(Profile& profile, const char* section, const char* key) {
    Section& target = SectionToWrite(profile, section);
    if (Entry* entry = FindEntry(&target, Trimmed(key))) return *entry;
    target.entries.emplace_back();
    target.entries.back().name = LeadTrimmed(key);
    return target.entries.back();
}

// The value of an entry as the readers give it, or null.
const Entry* FindValue(Profile& profile, const char* section, const char* key) {
    const Entry* entry = FindEntry(FindSection(profile, Trimmed(section)), Trimmed(key));
    return entry && entry->hasValue ? entry : nullptr;
}

}  // namespace

namespace {

std::uint32_t GetString(const char* section, const char* key, const char* fallback, char* buffer,
                        std::uint32_t size, const char* file) {
    Profile profile = Load(file);
    if (!section) return ListSectionNames(profile, buffer, size);
    if (key) {
        const Entry* entry = FindValue(profile, section, key);
        return CopyValue(buffer, size, entry ? entry->value : DefaultText(fallback), true);
    }
    // The lists take the section name as it is given.
    Section* found = FindSection(profile, section);
    std::uint32_t result = 0;
    if (found && size > 2) {
        result = ListEntryNames(*found, buffer, size);
    } else {
        buffer[0] = '\0';
    }
    if (buffer[0] == '\0') result = CopyValue(buffer, size, fallback ? fallback : "", true);
    return result;
}

}  // namespace

std::uint32_t IniGetString(const char* section, const char* key, const char* fallback, char* buffer,
                           std::uint32_t size, const char* file) {
    if (!buffer || size == 0) return 0;
    // The result is made in a scratch buffer; the caller's receives the
    // characters of the result and its NUL, and a list that was cut its
    // second NUL, nothing else.
    std::vector<char> scratch(size, '\0');
    const std::uint32_t result = GetString(section, key, fallback, scratch.data(), size, file);
    std::memcpy(buffer, scratch.data(), result);
    buffer[result] = '\0';
    if ((!section || !key) && size >= 2 && result == size - 2) buffer[result + 1] = '\0';
    return result;
}

std::uint32_t IniGetInt(const char* section, const char* key, std::int32_t fallback, const char* file) {
    if (!section || !key) return static_cast<std::uint32_t>(fallback);
    Profile profile = Load(file);
    const Entry* entry = FindValue(profile, section, key);
    std::string text(entry ? entry->value.size() + 1 : 1, '\0');
    if (!entry || CopyValue(&text[0], static_cast<std::uint32_t>(text.size()), entry->value, true) == 0)
        return static_cast<std::uint32_t>(fallback);
    const char* p = text.c_str();
    while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
        base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
        p += 2;
    }
    std::uint32_t value = 0;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') digit = static_cast<unsigned>(*p - '0');
        else if (*p >= 'a' && *p <= 'z') digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'Z') digit = static_cast<unsigned>(*p - 'A' + 10);
        else break;
        if (digit >= base) break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

std::uint32_t IniGetSection(const char* section, char* buffer, std::uint32_t size, const char* file) {
    if (!section || !buffer || size == 0) return 0;
    Profile profile = Load(file);
    std::string lines(1, '\0');
    for (const Section& s : profile.sections)
        if (SameName(s.name, section)) {
            lines = SectionLines(s);
            break;
        }
    if (lines.size() < size || lines.size() == 1) {
        std::memcpy(buffer, lines.data(), lines.size());
        if (lines.size() == 1 && size > 1) buffer[1] = '\0';  // no lines: two NULs
        return static_cast<std::uint32_t>(lines.size() - 1);
    }
    // A list that fills the buffer counts as cut: the buffer's last two
    // characters become NULs.
    std::memcpy(buffer, lines.data(), size);
    buffer[size - 1] = '\0';
    if (size < 2) return 0;
    buffer[size - 2] = '\0';
    return size - 2;
}

bool IniWriteString(const char* section, const char* key, const char* value, const char* file) {
    if (!section || !file) return false;  // also the flush of all three null, which reports false
    return Update(file, [&](Profile& profile) {
        if (!key) return DeleteSection(profile, section);
        if (!value) return DeleteEntry(profile, section, key);
        Entry& entry = EntryToWrite(profile, section, key);
        const std::string text = LeadTrimmed(value);
        if (entry.hasValue && entry.value == text) return false;
        entry.hasValue = true;
        entry.value = text;
        entry.valueBytes.clear();
        if (!entry.line.empty()) {
            // The name was cut at a NUL: written from its ANSI text.
            entry.line.clear();
            entry.lineBytes.clear();
            entry.nameBytes.clear();
        }
        return true;
    });
}

bool IniWriteSection(const char* section, const char* lines, const char* file) {
    if (!section || !file) return false;
    return Update(file, [&](Profile& profile) {
        if (!lines) return DeleteSection(profile, section);
        bool changed = false;
        for (Section& s : profile.sections)
            if (SameName(s.name, section)) {
                s.entries.clear();
                changed = true;
            }
        for (const char* line = lines; *line; line += std::strlen(line) + 1) {
            const char* eq = std::strchr(line, '=');
            if (!eq) continue;
            // Every line is a new entry, also when the name is there already.
            Entry entry;
            entry.name = LeadTrimmed(std::string(line, eq).c_str());
            entry.hasValue = true;
            entry.value = LeadTrimmed(eq + 1);
            SectionToWrite(profile, section).entries.push_back(std::move(entry));
            changed = true;
        }
        return changed;
    });
}

}  // namespace mvb
