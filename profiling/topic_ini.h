// The topic handle of the INI back-ends: one section of the owner's model.
#pragma once

#include "profiling/profiling_ini.h"

namespace mvb {

class TopicIni : public Topic {
public:
    TopicIni(TopicCipher* cipher, ProfilingIni* owner, ProfilingIni::ValueMap* values,
             TextList* valueOrder, const std::string& name);

    // A missing or empty value leaves text as it was.
    void ReadString(const std::string& name, std::string& text) override;
    void WriteString(const std::string& name, const std::string& value) override;
    void WriteUInt(const std::string& name, std::uint32_t value) override;
    std::uint32_t ReadUInt(const std::string& name) override;
    void WriteUIntArray(const std::string& name, const std::vector<std::uint32_t>& values) override;
    void ReadUIntArray(const std::string& name, std::vector<std::uint32_t>& values) override;
    // The name's entries in the value order become empty names, which are
    // not written to the file.
    void DeleteValue(const std::string& name) override;
    void DeleteSubTopic(const std::string& name) override;
    bool ValueExists(const std::string& name) override;
    void EnumValues(TextList& out) override;
    // These three leave the owner's current topic at DefaultTopic.
    bool SubTopicExists(const std::string& name) override;
    Topic* OpenSubTopic(const std::string& name) override;

    const std::string& Name() const { return name; }

private:
    friend class ProfilingIni;

    ProfilingIni* owner;
    // Null while the owner's model has no section of this name.
    ProfilingIni::ValueMap* values;
    TextList* valueOrder;
    std::string name;
};

}  // namespace mvb
