#include "profiling/topic_ini.h"

#include "profiling/ini_text.h"
#include "profiling/value_text.h"

namespace mvb {

TopicIni::TopicIni(TopicCipher* cipher, ProfilingIni* owner, std::size_t section, const String& name)
    : Topic(cipher), owner(owner), section(section), name(name) {}

void TopicIni::ReadString(const String& valueName, String& text) {
    if (section == IniModel::None) return;
    const IniModel& model = owner->model;
    std::size_t entry = model.FindValue(section, ValueKey(valueName));
    if (entry != IniModel::None && HasStoredValue(model.Raw(section, entry)))
        AssignStoredValue(model.Raw(section, entry), text);
}

void TopicIni::WriteString(const String& valueName, const String& value) {
    // A topic stores every value with "=", a name beginning with ";" too,
    // so such a name reads back.
    CheckValueName(valueName, IniFormat::Store, true);
    CheckValue(valueName, value, IniFormat::Store);
    if (section == IniModel::None) owner->RestoreSection(*this);
    owner->model.SetValue(section, ValueKey(valueName), "=" + value);
    owner->changes.Value(name, ValueKey(valueName));
    owner->modified = true;
}

void TopicIni::WriteUInt(const String& valueName, std::uint32_t value) {
    WriteString(valueName, UIntText(value));
}

std::uint32_t TopicIni::ReadUInt(const String& valueName) {
    // The text starts empty, so a missing value reads as 0.
    String text;
    ReadString(valueName, text);
    return ParseUInt32(text);
}

void TopicIni::WriteUIntArray(const String& valueName, const std::vector<std::uint32_t>& list) {
    WriteString(valueName, UIntListText(list));
}

void TopicIni::ReadUIntArray(const String& valueName, std::vector<std::uint32_t>& list) {
    String text;
    // A missing value leaves the text empty, and parsing that clears the caller's list.
    ReadString(valueName, text);
    ParseUIntList(text, list);
}

void TopicIni::DeleteValue(const String& valueName) {
    if (!ValueExists(valueName)) return;
    owner->model.ClearValue(section, ValueKey(valueName));
    owner->changes.Value(name, ValueKey(valueName));
    owner->modified = true;
}

bool TopicIni::ValueExists(const String& valueName) {
    return section != IniModel::None && owner->model.FindValue(section, ValueKey(valueName)) != IniModel::None;
}

void TopicIni::EnumValues(TextList& out) {
    out.clear();
    if (section == IniModel::None) return;
    const IniModel& model = owner->model;
    std::size_t n = model.OrderSize(section);
    out.reserve(n);
    // Names come in the value order, and the empty names left there by DeleteValue are not
    // filtered out.
    for (std::size_t i = 0; i < n; ++i) {
        std::string_view line = model.OrderName(section, i);
        out.emplace_back(line.data(), line.size());
    }
}

void TopicIni::DeleteSubTopic(const String& subName) {
    owner->SetTopic(name);
    owner->EnterSubTopic(subName);
    owner->DeleteTopic();
    owner->SetTopic(String());
}

bool TopicIni::SubTopicExists(const String& subName) {
    owner->SetTopic(name);
    owner->EnterSubTopic(subName);
    // The answer is taken before the reset, which makes another topic current.
    bool exists = owner->TopicExists();
    owner->SetTopic(String());
    return exists;
}

Topic* TopicIni::OpenSubTopic(const String& subName) {
    owner->SetTopic(name);
    Topic* sub = owner->OpenTopic(subName);
    owner->SetTopic(String());
    return sub;
}

}  // namespace mvb
