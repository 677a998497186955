// The INI back-end's model and its file text: parsing, writing, encodings
// and file access.
#include "profiling/profiling_ini.h"

#include "profiling/base_link.h"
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
    std::string name;
    ProfilingIni::ValueMap values;
    TextList order;
};

}  // namespace

std::string& DefaultTopic() {
    static std::string text("General");
    return text;
}

std::string& SubTopicSeparator() {
    static std::string text("\\");
    return text;
}

bool SectionNameLess::operator()(const std::string& a, const std::string& b) const {
    const unsigned char* map = AnsiUpperTable();
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = map[static_cast<unsigned char>(a[i])];
        unsigned char y = map[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

ProfilingIni::ProfilingIni() : modified(false), topicRegistered(false) {}

ProfilingIni::~ProfilingIni() = default;

void ProfilingIni::Load() {
    sections.clear();
    sectionOrder.clear();
    valueOrder.clear();
    std::string text;
    if (ReadFileText(text)) {
        PendingSection pending;
        auto store = [&]() {
            const char* b = pending.name.data();
            const char* e = b + pending.name.size();
            TrimRange(b, e);
            std::string name(b, e);
            sectionOrder.push_back(name);
            valueOrder[name] = std::move(pending.order);
            sections[name] = std::move(pending.values);
            pending.order.clear();
            pending.values.clear();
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
            std::string name(nameBegin, nameEnd);
            pending.values[name].assign(rawBegin, e);
            pending.order.push_back(std::move(name));
        }
        if (!pending.name.empty() && !pending.values.empty()) store();
    }
    modified = false;
    RebindTopics();
}

std::string ProfilingIni::Serialize() const {
    std::string out;
    static const TextList noNames;
    static const ValueMap noValues;
    for (const std::string& section : sectionOrder) {
        if (section.empty()) continue;
        out += '[';
        out += section;
        out += "]\r\n";
        auto order = valueOrder.find(section);
        auto values = sections.find(section);
        const TextList& names = order != valueOrder.end() ? order->second : noNames;
        const ValueMap& map = values != sections.end() ? values->second : noValues;
        for (const std::string& name : names) {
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

std::string ProfilingIni::DecodeText(const void* data, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return AnsiFromUtf8(reinterpret_cast<const char*>(b + 3), count - 3);
    bool bigEndian = false;
    std::size_t skip = 0;
    if (count >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        skip = 2;
    } else if (count >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        skip = 2;
        bigEndian = true;
    } else if (count >= 2 && b[0] != 0 && b[1] == 0) {
    } else if (count >= 2 && b[0] == 0 && b[1] != 0) {
        bigEndian = true;
    } else {
        return std::string(reinterpret_cast<const char*>(b), count);
    }
    std::size_t units = (count - skip) / 2;
    if (!bigEndian) return AnsiFromUtf16Le(b + skip, units);
    std::string swapped(units * 2, '\0');
    for (std::size_t i = 0; i < units; ++i) {
        swapped[2 * i] = static_cast<char>(b[skip + 2 * i + 1]);
        swapped[2 * i + 1] = static_cast<char>(b[skip + 2 * i]);
    }
    return AnsiFromUtf16Le(reinterpret_cast<const unsigned char*>(swapped.data()), units);
}

bool ProfilingIni::ReadFileText(std::string& out) {
    out.clear();
    std::string bytes;
    if (!ReadProfileFile(fileName, bytes, MaxFileBytes)) return false;
    out = DecodeText(bytes.data(), bytes.size());
    return true;
}

bool ProfilingIni::WriteFileText(const std::string& text) {
    if (!fileName.empty())
        RewriteProfileFile(fileName, text);
    else if (!sections.empty())
        ThrowNoFileName();
    return true;
}

bool ProfilingIni::Flush() {
    if (modified) {
        // modified stays set until the file is written: a failed write keeps
        // the changes for the next Flush.
        WriteFileText(Serialize());
        modified = false;
    }
    return true;
}

void ProfilingIni::SetFileName(const std::string& path) {
    ProfilingImpl::SetFileName(path);
    Load();
}

void ProfilingIni::GetText(std::string& out) { out = Serialize(); }

bool ProfilingIni::ImportText(const void* bytes, std::size_t count) {
    WriteTopicText(DecodeText(bytes, count), '\0');
    return false;
}

}  // namespace mvb
