// The INI back-end whose file is a text buffer in memory.
#pragma once

#include "profiling/profiling_ini.h"

namespace mvb {

class ProfilingIniMemBuff : public ProfilingIni {
public:
    // The buffer stands for the file: read from it, written into it.
    bool ReadFileText(String& out) override;
    bool WriteFileText(const String& text) override;
    // The buffer; changes not yet flushed are not in it.
    void GetText(String& out) override;
    // The buffer becomes the decoded bytes, then the model is reloaded.
    bool ImportText(const void* bytes, std::size_t count) override;
    // A text beginning with "[" replaces the buffer; other text is appended
    // as a section of the current topic (or replaces the buffer when no topic
    // is selected). The model is then reloaded from the buffer.
    void WriteTopicText(const String& text, char separator) override;
    void WriteTopicLines(const TextList& lines) override;
    // Flushes, then every line of ReadTopicLines followed by the separator.
    void ReadTopicText(String& out, char separator) override;
    // The INI form of the two-argument ReadTopicText with a blank.
    void ReadTopicText(String& out) override;

    const String& Buffer() const { return buffer; }

protected:
    // The buffer has no other writer: the model is written as it is.
    void WriteModel() override;

private:
    String buffer;
};

}  // namespace mvb
