#include "profiling/profiling_win_ini.h"

#include <cstring>

#include "base/exception.h"
#include "base/os/profile.h"
#include "profiling/ini_text.h"
#include "profiling/value_text.h"

namespace mvb {

namespace {

// The size includes the ending NUL, so ReadString returns at most 511 characters of a value and
// cuts off the rest.
constexpr std::uint32_t kValueBuffer = 512;

[[noreturn]] void ThrowNotImplemented() { throw Exception(42, "Not implemented"); }

// The name every call passes to the platform: the platform's reads trim
// names, but its deletions take them as given, so the back-end trims them
// itself, as the other INI back-ends do.
String Key(const String& name) {
    std::string_view key = ValueKey(name);
    return String(key.data(), key.size());
}

}  // namespace

// Stops at the first empty text, so the list must end with two NULs: "a", NUL, "b", NUL, NUL gives
// a and b. It appends to out; callers that want only the new list clear out first.
void ProfilingWinIni::SplitList(const char* list, TextList& out) {
    for (const char* p = list; *p; p += std::strlen(p) + 1) out.push_back(p);
}

bool ProfilingWinIni::Flush() {
    // With section, name and value all null the platform writes out its cached copy of the file.
    // The result is not looked at, so Flush reports success in every case.
    if (!fileName.empty()) os::ProfileWriteString(nullptr, nullptr, nullptr, fileName.c_str());
    return true;
}

void ProfilingWinIni::ReadString(const String& name, String& out) {
    char buffer[kValueBuffer];
    const std::uint32_t length =
        os::ProfileGetString(topic.c_str(), Key(name).c_str(), "", buffer, kValueBuffer, fileName.c_str());
    out.assign(buffer, length);
}

void ProfilingWinIni::WriteString(const String& name, const String& value) {
    CheckSectionName(topic, IniFormat::PrivateProfile);
    CheckValueName(name, IniFormat::PrivateProfile, value.empty());
    CheckValue(name, value, IniFormat::PrivateProfile);
    os::ProfileWriteString(topic.c_str(), Key(name).c_str(), value.c_str(), fileName.c_str());
}

std::vector<char> ProfilingWinIni::ReadList(std::size_t first, const ListCall& call) {
    // The platform fills a buffer too small for the list up to its size
    // minus 2; the buffer then doubles, so n bytes of list cost O(n).
    std::vector<char> buffer(first, '\0');
    // A result of size minus 2 means that the list may have been cut: 1022 for a buffer of 1024
    // leads to another try with 2048. A list that fits exactly costs one needless round. The
    // second condition keeps the doubled size within 32 bits.
    while (call(buffer.data(), static_cast<std::uint32_t>(buffer.size())) == buffer.size() - 2 &&
           buffer.size() <= UINT32_MAX / 2)
        buffer.assign(buffer.size() * 2, '\0');
    // The list always ends with an empty line, also when it was cut.
    buffer.push_back('\0');
    buffer.push_back('\0');
    return buffer;
}

std::vector<char> ProfilingWinIni::ReadSection() {
    return ReadList(1024, [this](char* b, std::uint32_t size) {
        return os::ProfileGetSection(topic.c_str(), b, size, fileName.c_str());
    });
}

void ProfilingWinIni::ReadTopicLines(TextList& out) { SplitList(ReadSection().data(), out); }

void ProfilingWinIni::ReadTopicText(String& out, char separator) {
    // ReadTopicLines appends, so it gets a fresh list here. Each line is followed by the separator
    // and the list by one more: a=1 and b=2 with ";" give "a=1;b=2;;".
    TextList lines;
    ReadTopicLines(lines);
    out.clear();
    for (const String& line : lines) out += line + separator;
    if (!out.empty()) out += separator;
}

// Builds the whole NUL-separated list and checks it before the old section is deleted, so a line
// rejected by an exception leaves the file as it was.
void ProfilingWinIni::WriteTopicText(const String& text, char separator) {
    CheckSectionName(topic, IniFormat::PrivateProfile);
    String list;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == String::npos) end = text.size();
        if (end == start) break;  // an empty line ends the list
        String line = text.substr(start, end - start);
        // A line may be anything the section can hold, but must stay one
        // line of this section.
        std::size_t first = line.find_first_not_of(" \t");
        // Only lines with a line break or a leading "[" after blanks go to the check; the others
        // are written as they are, comments included.
        if (line.find_first_of("\r\n") != String::npos || (first != String::npos && line[first] == '['))
            CheckValueName(line, IniFormat::PrivateProfile);
        list += line;
        list += '\0';
        start = end + 1;
    }
    // Each line already ends with a NUL; this one adds the empty text that ends the list for the
    // platform.
    list += '\0';
    // Throws if the platform refuses, before anything new is written. The topic stays selected, so
    // the call below goes to the same section.
    DeleteTopic();
    os::ProfileWriteSection(topic.c_str(), list.c_str(), fileName.c_str());
}

// NUL serves as the separator, so the lines may contain whatever character a caller would
// otherwise use for it. An empty line ends the list, and the lines after it are not written.
void ProfilingWinIni::WriteTopicLines(const TextList& lines) {
    String text;
    for (const String& line : lines) {
        text += line;
        text += '\0';
    }
    WriteTopicText(text, '\0');
}

std::uint32_t ProfilingWinIni::ReadUInt(const String& name) {
    return os::ProfileGetInt(topic.c_str(), Key(name).c_str(), 0, fileName.c_str());
}

std::uint64_t ProfilingWinIni::ReadUInt64(const String& name) { return ReadUInt(name); }

std::int32_t ProfilingWinIni::ReadInt(const String& name) { return static_cast<std::int32_t>(ReadUInt(name)); }

void ProfilingWinIni::WriteInt(const String& name, std::int32_t value) {
    WriteUInt(name, static_cast<std::uint32_t>(value));
}

void ProfilingWinIni::WriteUInt64(const String& name, std::uint64_t value) {
    WriteUInt(name, static_cast<std::uint32_t>(value));
}

void ProfilingWinIni::WriteUInt(const String& name, std::uint32_t value) { WriteString(name, UIntText(value)); }

void ProfilingWinIni::ReadIntArray(const String& name, std::vector<std::int32_t>& values) {
    String text;
    ReadString(name, text);
    ParseIntList(text, values);
}

void ProfilingWinIni::ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) {
    String text;
    ReadString(name, text);
    ParseUIntList(text, values);
}

void ProfilingWinIni::WriteIntArray(const String& name, const std::vector<std::int32_t>& values) {
    WriteString(name, IntListText(values));
}

void ProfilingWinIni::WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) {
    WriteString(name, UIntListText(values));
}

bool ProfilingWinIni::IsWritable() { return true; }

bool ProfilingWinIni::ValueExists(const String& name) {
    char buffer[kValueBuffer];
    const String key = Key(name);
    if (os::ProfileGetString(topic.c_str(), key.c_str(), "", buffer, kValueBuffer, fileName.c_str()) != 0)
        return true;
    // An empty value gives 0 characters; a missing one the default.
    return os::ProfileGetString(topic.c_str(), key.c_str(), "*", buffer, kValueBuffer, fileName.c_str()) == 0;
}

bool ProfilingWinIni::TopicExists() {
    // A small buffer is enough, since only the difference between nothing and something counts.
    // The names are asked for first, then the raw lines, so a section whose list of names is empty
    // still exists if it has lines.
    char buffer[64];
    if (os::ProfileGetString(topic.c_str(), nullptr, "", buffer, sizeof buffer, fileName.c_str()) != 0) return true;
    return os::ProfileGetSection(topic.c_str(), buffer, sizeof buffer, fileName.c_str()) != 0;
}

void ProfilingWinIni::EnumTopics(TextList& out) {
    out.clear();
    // The vector returned by ReadList lives until the end of this whole statement, so the pointer
    // from data() stays valid while SplitList copies the texts.
    SplitList(ReadList(65536,
                       [this](char* b, std::uint32_t size) {
                           return os::ProfileGetString(nullptr, nullptr, "", b, size, fileName.c_str());
                       })
                  .data(),
              out);
}

void ProfilingWinIni::EnumValues(TextList& out) {
    out.clear();
    SplitList(ReadList(256,
                       [this](char* b, std::uint32_t size) {
                           return os::ProfileGetString(topic.c_str(), nullptr, "", b, size, fileName.c_str());
                       })
                  .data(),
              out);
}

void ProfilingWinIni::SetTopic(const String& name) { topic = name; }

// Only the name grows; a section "A/B" comes into being with its first written value.
void ProfilingWinIni::EnterSubTopic(const String& name) { topic += "/" + name; }

void ProfilingWinIni::LeaveSubTopic() {}

void ProfilingWinIni::SetScope(std::uint32_t) {}
void ProfilingWinIni::SetApplication(const String&) {}
void ProfilingWinIni::SetProduct(const String&) {}

// A null name removes the whole section. Sections of sub-topics such as "A/B" are separate ones
// and stay when A is deleted.
void ProfilingWinIni::DeleteTopic() {
    if (!os::ProfileWriteString(topic.c_str(), nullptr, nullptr, fileName.c_str())) throw Exception(5);
}

void ProfilingWinIni::DeleteValue(const String& name) {
    if (!os::ProfileWriteString(topic.c_str(), Key(name).c_str(), nullptr, fileName.c_str())) throw Exception(5);
}

String ProfilingWinIni::CurrentTopic() { return topic; }

bool ProfilingWinIni::ImportText(const void*, std::size_t) { return false; }

void ProfilingWinIni::GetText(String& out) { out.clear(); }

Topic* ProfilingWinIni::OpenRootTopic(const String&) { ThrowNotImplemented(); }

Topic* ProfilingWinIni::OpenTopic(const String&) { ThrowNotImplemented(); }

}  // namespace mvb
