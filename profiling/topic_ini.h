// The topic handle of the INI back-ends: one section of the owner's model.
#pragma once

#include "profiling/profiling_ini.h"

namespace mvb {

class TopicIni : public Topic {
public:
    // section: the position of the section in the owner's model, or
    // IniModel::None.
    TopicIni(TopicCipher* cipher, ProfilingIni* owner, std::size_t section, const String& name);

    // A missing or empty value leaves text as it was.
    void ReadString(const String& name, String& text) override;
    void WriteString(const String& name, const String& value) override;
    void WriteUInt(const String& name, std::uint32_t value) override;
    std::uint32_t ReadUInt(const String& name) override;
    void WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) override;
    void ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) override;
    // The name's entries in the value order become empty names, which are
    // not written to the file.
    void DeleteValue(const String& name) override;
    void DeleteSubTopic(const String& name) override;
    bool ValueExists(const String& name) override;
    void EnumValues(TextList& out) override;
    // These three leave the owner's current topic at DefaultTopic.
    bool SubTopicExists(const String& name) override;
    Topic* OpenSubTopic(const String& name) override;

    const String& Name() const { return name; }

private:
    friend class ProfilingIni;

    ProfilingIni* owner;
    // IniModel::None while the owner's model has no section of this name.
    std::size_t section;
    String name;
};

}  // namespace mvb
