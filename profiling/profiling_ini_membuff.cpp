#include "profiling/profiling_ini_membuff.h"

#include "profiling/ini_text.h"

namespace mvb {

bool ProfilingIniMemBuff::ReadFileText(String& out) {
    out = buffer;
    return !buffer.empty();
}

bool ProfilingIniMemBuff::WriteFileText(const String& text) {
    buffer = text;
    return true;
}

void ProfilingIniMemBuff::WriteModel() { WriteFileText(Serialize()); }

void ProfilingIniMemBuff::GetText(String& out) { out = buffer; }

bool ProfilingIniMemBuff::ImportText(const void* bytes, std::size_t count) {
    buffer = DecodeImport(bytes, count);
    Load();
    return true;
}

void ProfilingIniMemBuff::WriteTopicText(const String& text, char separator) {
    if (!text.empty() && text[0] == '[') {
        buffer = text;
    } else if (!topic.empty()) {
        // Checked before the first append, so a refused name leaves the buffer as it was.
        CheckSectionName(topic, IniFormat::Store);
        buffer += '[';
        buffer += topic;
        buffer += "]\r\n";
        buffer.append(text, 0, text.find('\0'));
        buffer += separator;
        // Separators other than a line feed are doubled; NULs added this way are cut off again
        // below.
        if (separator != '\n') buffer += separator;
    } else {
        buffer = text;
    }
    std::size_t last = buffer.find_last_not_of('\0');
    buffer.erase(last == String::npos ? 0 : last + 1);
    Load();
}

void ProfilingIniMemBuff::WriteTopicLines(const TextList& lines) {
    String text;
    for (const String& line : lines) {
        text += line;
        text += "\r\n";
    }
    WriteTopicText(text, '\n');
}

void ProfilingIniMemBuff::ReadTopicText(String& out, char separator) {
    Flush();
    out.clear();
    TextList lines;
    ReadTopicLines(lines);
    for (const String& line : lines) {
        out += line;
        out += separator;
    }
}

void ProfilingIniMemBuff::ReadTopicText(String& out) {
    EnsureTopic();
    // The qualified call bypasses this class's own two-argument form and the Flush in it.
    ProfilingIni::ReadTopicText(out, ' ');
}

}  // namespace mvb
