#include "profiling/profiling_ini_membuff.h"

namespace mvb {

bool ProfilingIniMemBuff::ReadFileText(std::string& out) {
    out = buffer;
    return !buffer.empty();
}

bool ProfilingIniMemBuff::WriteFileText(const std::string& text) {
    buffer = text;
    return true;
}

void ProfilingIniMemBuff::GetText(std::string& out) { out = buffer; }

bool ProfilingIniMemBuff::ImportText(const void* bytes, std::size_t count) {
    buffer = DecodeText(bytes, count);
    Load();
    return true;
}

void ProfilingIniMemBuff::WriteTopicText(const std::string& text, char separator) {
    if (!text.empty() && text[0] == '[') {
        buffer = text;
    } else if (!topic.empty()) {
        buffer += '[';
        buffer += topic;
        buffer += "]\r\n";
        buffer.append(text, 0, text.find('\0'));
        buffer += separator;
        if (separator != '\n') buffer += separator;
    } else {
        buffer = text;
    }
    std::size_t last = buffer.find_last_not_of('\0');
    buffer.erase(last == std::string::npos ? 0 : last + 1);
    Load();
}

void ProfilingIniMemBuff::WriteTopicLines(const TextList& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    WriteTopicText(text, '\n');
}

void ProfilingIniMemBuff::ReadTopicText(std::string& out, char separator) {
    Flush();
    out.clear();
    TextList lines;
    ReadTopicLines(lines);
    for (const std::string& line : lines) {
        out += line;
        out += separator;
    }
}

void ProfilingIniMemBuff::ReadTopicText(std::string& out) {
    EnsureTopic();
    ProfilingIni::ReadTopicText(out, ' ');
}

}  // namespace mvb
