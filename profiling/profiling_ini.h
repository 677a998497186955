// The INI file back-end: the whole file held in memory as an ordered model,
// read with the store's own parser and written back on Flush.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "profiling/profiling_impl.h"

namespace mvb {

// The topic used when none is selected ("General") and the separator that
// joins a topic and its sub-topic into one section name (a backslash).
std::string& DefaultTopic();
std::string& SubTopicSeparator();

// Section names compare without regard to case: both are mapped with the
// ANSI upper-case mapping and compared byte by byte, a prefix first.
struct SectionNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class TopicIni;

class ProfilingIni : public ProfilingImpl {
public:
    // Value name → raw text: the text from the line's first "=" (included)
    // to its end, empty for a line without "=".
    using ValueMap = std::unordered_map<std::string, std::string>;
    using SectionMap = std::map<std::string, ValueMap, SectionNameLess>;
    using OrderMap = std::map<std::string, TextList, SectionNameLess>;

    ProfilingIni();
    // Does not flush: changes not flushed are lost.
    ~ProfilingIni() override;

    // Model and file text.
    void Load();
    std::string Serialize() const;
    static std::string DecodeText(const void* bytes, std::size_t count);
    virtual bool ReadFileText(std::string& out);
    virtual bool WriteFileText(const std::string& text);

    bool Flush() override;
    void SetFileName(const std::string& path) override;
    void GetText(std::string& out) override;
    bool ImportText(const void* bytes, std::size_t count) override;

    // Values of the current topic.
    void ReadString(const std::string& name, std::string& out) override;
    void WriteString(const std::string& name, const std::string& value) override;
    bool ValueExists(const std::string& name) override;
    void DeleteValue(const std::string& name) override;
    std::uint32_t ReadUInt(const std::string& name) override;
    std::uint64_t ReadUInt64(const std::string& name) override;
    std::int32_t ReadInt(const std::string& name) override;
    void WriteInt(const std::string& name, std::int32_t value) override;
    void WriteUInt64(const std::string& name, std::uint64_t value) override;
    void WriteUInt(const std::string& name, std::uint32_t value) override;
    void ReadIntArray(const std::string& name, std::vector<std::int32_t>& values) override;
    void ReadUIntArray(const std::string& name, std::vector<std::uint32_t>& values) override;
    void WriteIntArray(const std::string& name, const std::vector<std::int32_t>& values) override;
    void WriteUIntArray(const std::string& name, const std::vector<std::uint32_t>& values) override;

    // Whole topics.
    void WriteTopicLines(const TextList& lines) override;
    void WriteTopicText(const std::string& text, char separator) override;
    void ReadTopicLines(TextList& out) override;
    using ProfilingImpl::ReadTopicText;
    void ReadTopicText(std::string& out, char separator) override;

    // Navigation, enumeration, deletion.
    void SetTopic(const std::string& name) override;
    void EnterSubTopic(const std::string& name) override;
    void LeaveSubTopic() override;
    std::string CurrentTopic() override;
    bool TopicExists() override;
    bool IsWritable() override;
    void SetScope(std::uint32_t scope) override;
    void SetApplication(const std::string& name) override;
    void SetProduct(const std::string& name) override;
    void EnumTopics(TextList& out) override;
    void EnumRootTopics(TextList& out) override;
    void EnumValues(TextList& out) override;
    void DeleteTopic() override;

    Topic* OpenRootTopic(const std::string& name) override;
    Topic* OpenTopic(const std::string& name) override;

    // The model, for inspection.
    const SectionMap& Sections() const { return sections; }
    const TextList& SectionOrder() const { return sectionOrder; }
    const OrderMap& ValueOrder() const { return valueOrder; }
    bool Modified() const { return modified; }

protected:
    // Selects DefaultTopic when no topic is selected.
    void EnsureTopic();
    // Stores a value in the current topic as WriteString does; raw is the
    // stored text.
    void StoreRaw(const std::string& name, const std::string& raw);

    bool modified;
    bool topicRegistered;
    std::string topic;
    SectionMap sections;
    TextList sectionOrder;
    OrderMap valueOrder;

private:
    friend class TopicIni;

    void RemoveSection(const std::string& name);
    void SubTopicsOf(const std::string& parent, TextList& out) const;
    TopicIni* CreateTopic(const std::string& name);
    // Points every topic handle at the current entry of its section, or at
    // none when the section is gone.
    void RebindTopics();
    // The section of a topic handle, created when missing.
    void RestoreSection(TopicIni& t);
};

}  // namespace mvb
