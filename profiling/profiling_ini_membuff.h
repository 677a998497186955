// The INI back-end whose file is a text buffer in memory.
#pragma once

#include "profiling/profiling_ini.h"

namespace mvb {

class ProfilingIniMemBuff : public ProfilingIni {
public:
    // The buffer stands for the file: read from it, written into it.
    bool ReadFileText(std::string& out) override;
    bool WriteFileText(const std::string& text) override;
    // The buffer; changes not yet flushed are not in it.
    void GetText(std::string& out) override;
    // The buffer becomes the decoded bytes, then the model is reloaded.
    bool ImportText(const void* bytes, std::size_t count) override;
    // A text beginning with "[" replaces the buffer; other text is appended
    // as a section of the current topic (or replaces the buffer when no topic
    // is selected). The model is then reloaded from the buffer.
    void WriteTopicText(const std::string& text, char separator) override;
    void WriteTopicLines(const TextList& lines) override;
    // Flushes, then every line of ReadTopicLines followed by the separator.
    void ReadTopicText(std::string& out, char separator) override;
    // The INI form of the two-argument ReadTopicText with a blank.
    void ReadTopicText(std::string& out) override;

    const std::string& Buffer() const { return buffer; }

private:
    std::string buffer;
};

}  // namespace mvb
