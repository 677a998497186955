// The INI back-end's model and its file text: parsing, writing, encodings
// and file access.
#include "profiling/profiling_ini.h"

#include <cstring>

#include "base/file.h"
#include "base/file_text.h"
#include "base/utf8.h"
#include "profiling/store_failures.h"
#include "profiling/topic_ini.h"

namespace mvb {

namespace {

const std::size_t MaxFileBytes = 1073741824;  // 1 GiB

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Narrows [b, e) to its text without blanks and tabs at both ends.
void TrimRange(const char*& b, const char*& e) {
    while (b < e && IsBlankOrTab(*b)) ++b;
    while (e > b && IsBlankOrTab(e[-1])) --e;
}

// The state of Load between section headers.
struct PendingSection {
    String name;
    ProfilingIni::ValueMap values;
    TextList order;
};

}  // namespace

String& DefaultTopic() {
    static String text("General");
    return text;
}

String& SubTopicSeparator() {
    static String text("\\");
    return text;
}

// The upper-case table is made on first use, not during static
// initialisation (on Windows the mapping is a user32 call, which does not
// belong in a DLL's start-up).
std::size_t SectionNameHash::operator()(const String& name) const {
    const unsigned char* upper = AnsiUpperTable();
    // FNV-1a over the upper-case bytes.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= upper[static_cast<unsigned char>(c)];
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

bool SectionNameEqual::operator()(const String& a, const String& b) const {
    if (a.size() != b.size()) return false;
    const unsigned char* upper = AnsiUpperTable();
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a.data());
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b.data());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (x[i] != y[i] && upper[x[i]] != upper[y[i]]) return false;
    return true;
}

ProfilingIni::ProfilingIni() : modified(false), topicRegistered(false) {}

ProfilingIni::~ProfilingIni() = default;

void ProfilingIni::Load() {
    sections.clear();
    sectionOrder.clear();
    valueOrder.clear();
    String text;
    if (ReadFileText(text)) {
        // Room for as many sections as the text has "[" characters (at least
        // one per header), so the maps do not grow while loading.
        std::size_t headers = 0;
        for (const char* q = text.data(); (q = static_cast<const char*>(
                                               std::memchr(q, '[', text.data() + text.size() - q)));
             ++q)
            ++headers;
        sections.reserve(headers);
        valueOrder.reserve(headers);
        sectionOrder.reserve(headers);
        PendingSection pending;
        auto store = [&]() {
            const char* b = pending.name.data();
            const char* e = b + pending.name.size();
            TrimRange(b, e);
            String name(b, e);
            std::size_t count = pending.order.size();
            valueOrder[name] = std::move(pending.order);
            sections[name] = std::move(pending.values);
            sectionOrder.push_back(std::move(name));
            // The next section is likely of a similar size.
            pending.order.clear();
            pending.order.reserve(count);
            pending.values.clear();
            pending.values.reserve(count);
        };
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const char* lineEnd = p;
            while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
            const char* b = p;
            const char* e = lineEnd;
            p = lineEnd + 1;
            TrimRange(b, e);
            if (b == e) continue;
            if (*b == '[') {
                if (!pending.name.empty()) store();
                const char* close = b + 1;
                while (close < e && *close != ']') ++close;
                pending.name.assign(b + 1, close);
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
            String name(nameBegin, nameEnd);
            pending.values[name].assign(rawBegin, e);
            pending.order.push_back(std::move(name));
        }
        if (!pending.name.empty() && !pending.values.empty()) store();
    }
    modified = false;
    RebindTopics();
}

String ProfilingIni::Serialize() const {
    String out;
    static const TextList noNames;
    static const ValueMap noValues;
    for (const String& section : sectionOrder) {
        if (section.empty()) continue;
        out += '[';
        out += section;
        out += "]\r\n";
        auto order = valueOrder.find(section);
        auto values = sections.find(section);
        const TextList& names = order != valueOrder.end() ? order->second : noNames;
        const ValueMap& map = values != sections.end() ? values->second : noValues;
        for (const String& name : names) {
            if (name.empty()) continue;
            out += name;
            auto raw = map.find(name);
            if (raw != map.end()) out += raw->second;
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

namespace {

// Whether bytes have a mark or the form of UTF-16, so that they are not
// taken as ANSI text unchanged.
bool HasUtf8Mark(const unsigned char* b, std::size_t count) {
    return count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

bool IsEncoded(const unsigned char* b, std::size_t count) {
    if (HasUtf8Mark(b, count)) return true;
    return count >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
                          (b[0] != 0) != (b[1] != 0));
}

}  // namespace

String ProfilingIni::DecodeText(const void* data, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    if (!IsEncoded(b, count)) return String(reinterpret_cast<const char*>(b), count);
    if (HasUtf8Mark(b, count)) return AnsiFromUtf8(reinterpret_cast<const char*>(b + 3), count - 3);
    // UTF-16: with a mark FF FE or FE FF, or without one, little-endian when
    // the second byte is zero and big-endian when the first is.
    bool marked = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF);
    bool bigEndian = marked ? b[0] == 0xFE : b[0] == 0;
    std::size_t skip = marked ? 2 : 0;
    std::size_t units = (count - skip) / 2;
    if (!bigEndian) return AnsiFromUtf16Le(b + skip, units);
    String swapped(units * 2, '\0');
    for (std::size_t i = 0; i < units; ++i) {
        swapped[2 * i] = static_cast<char>(b[skip + 2 * i + 1]);
        swapped[2 * i + 1] = static_cast<char>(b[skip + 2 * i]);
    }
    return AnsiFromUtf16Le(reinterpret_cast<const unsigned char*>(swapped.data()), units);
}

// A missing file is made empty (a missing folder gives an empty store too);
// an existing file that cannot be read throws its error, and the store then
// refuses to write over the file until a later Load succeeds. Load calls
// this after clearing the model: on a failure the topic handles are pointed
// away from the cleared sections before the error passes on.
bool ProfilingIni::ReadFileText(String& out) {
    out.clear();
    if (fileName.empty()) return false;
    String bytes;
    bool exists = false;
    try {
        exists = ReadWholeFile(fileName, bytes, MaxFileBytes);
    } catch (const FileException& e) {
        unreadFile = std::make_shared<FileException>(e);
        modified = false;
        RebindTopics();
        throw;
    }
    unreadFile.reset();
    if (!exists) {
        try {
            File file;
            file.SetName(fileName.c_str());
            file.Create(FileRead | FileWrite);
        } catch (const Exception&) {
            // no folder to make it in: the first Flush reports that
        }
        return false;
    }
    if (bytes.empty()) return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (IsEncoded(b, bytes.size()))
        out = DecodeText(b, bytes.size());
    else
        out = std::move(bytes);  // ANSI text, taken unchanged
    return true;
}

bool ProfilingIni::WriteFileText(const String& text) {
    if (!fileName.empty())
        ReplaceWholeFile(fileName, text);
    else if (!sections.empty())
        ThrowNoFileName();
    return true;
}

bool ProfilingIni::Flush() {
    if (modified) {
        // The file holds what this store could not read: writing the model
        // over it would lose it.
        if (unreadFile) throw FileException(*unreadFile);
        // modified stays set until the file is written: a failed write keeps
        // the changes for the next Flush.
        WriteFileText(Serialize());
        modified = false;
    }
    return true;
}

void ProfilingIni::SetFileName(const String& path) {
    unreadFile.reset();
    ProfilingImpl::SetFileName(path);
    Load();
}

void ProfilingIni::GetText(String& out) { out = Serialize(); }

bool ProfilingIni::ImportText(const void* bytes, std::size_t count) {
    WriteTopicText(DecodeText(bytes, count), '\0');
    return false;
}

}  // namespace mvb
