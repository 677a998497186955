// The Windows INI back-end: an INI file kept through the platform's
// private-profile calls, which read, cache and write the file. A topic is
// a section; a sub-topic B of topic A is the section "A/B".
#pragma once

#include <functional>

#include "profiling/profiling_impl.h"

namespace mvb {

class ProfilingWinIni : public ProfilingImpl {
public:
    ProfilingWinIni() = default;

    bool Flush() override;
    void ReadString(const String& name, String& out) override;
    void WriteString(const String& name, const String& value) override;
    void WriteTopicLines(const TextList& lines) override;
    void WriteTopicText(const String& text, char separator) override;
    // Appends the section's lines to what out holds.
    void ReadTopicLines(TextList& out) override;
    using ProfilingImpl::ReadTopicText;
    void ReadTopicText(String& out, char separator) override;
    // All three read a 32-bit number.
    std::uint32_t ReadUInt(const String& name) override;
    std::uint64_t ReadUInt64(const String& name) override;
    std::int32_t ReadInt(const String& name) override;
    void WriteInt(const String& name, std::int32_t value) override;
    // Writes the low 32 bits.
    void WriteUInt64(const String& name, std::uint64_t value) override;
    void WriteUInt(const String& name, std::uint32_t value) override;
    void ReadIntArray(const String& name, std::vector<std::int32_t>& values) override;
    void ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) override;
    void WriteIntArray(const String& name, const std::vector<std::int32_t>& values) override;
    void WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) override;
    bool IsWritable() override;
    bool ValueExists(const String& name) override;
    bool TopicExists() override;
    // Every section of the file, whatever the current topic.
    void EnumTopics(TextList& out) override;
    void EnumValues(TextList& out) override;
    void SetTopic(const String& name) override;
    void EnterSubTopic(const String& name) override;
    // Does nothing: the topic stays the sub-topic.
    void LeaveSubTopic() override;
    void SetScope(std::uint32_t scope) override;
    void SetApplication(const String& name) override;
    void SetProduct(const String& name) override;
    void DeleteTopic() override;
    void DeleteValue(const String& name) override;
    String CurrentTopic() override;
    bool ImportText(const void* bytes, std::size_t count) override;
    void GetText(String& out) override;
    // Topic handles are not available: both throw 42.
    Topic* OpenRootTopic(const String& name) override;
    Topic* OpenTopic(const String& name) override;

private:
    // A list the platform writes into a buffer of a given size (NUL-separated
    // texts, ended by an empty one), read whole, from a first buffer size.
    using ListCall = std::function<std::uint32_t(char* buffer, std::uint32_t size)>;
    static std::vector<char> ReadList(std::size_t first, const ListCall& call);
    // The section's lines, NUL-separated, as the platform returns them.
    std::vector<char> ReadSection();
    // Names listed by the platform (NUL-separated) into out.
    static void SplitList(const char* list, TextList& out);

    String topic;
};

}  // namespace mvb
