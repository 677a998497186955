#include "profiling/topic_ini.h"

#include "profiling/ini_text.h"
#include "profiling/value_text.h"

namespace mvb {

TopicIni::TopicIni(TopicCipher* cipher, ProfilingIni* owner, ProfilingIni::ValueMap* values,
                   TextList* valueOrder, const std::string& name)
    : Topic(cipher), owner(owner), values(values), valueOrder(valueOrder), name(name) {}

void TopicIni::ReadString(const std::string& valueName, std::string& text) {
    if (!values) return;
    auto value = values->find(TrimBlanksTabs(valueName));
    if (value != values->end() && HasStoredValue(value->second)) text = StoredValue(value->second);
}

void TopicIni::WriteString(const std::string& valueName, const std::string& value) {
    if (!values) owner->RestoreSection(*this);
    std::string key = TrimBlanksTabs(valueName);
    if (!ValueExists(key)) valueOrder->push_back(key);
    (*values)[key] = "=" + value;
    owner->modified = true;
}

void TopicIni::WriteUInt(const std::string& valueName, std::uint32_t value) {
    WriteString(valueName, UIntText(value));
}

std::uint32_t TopicIni::ReadUInt(const std::string& valueName) {
    std::string text;
    ReadString(valueName, text);
    return ParseUInt32(text);
}

void TopicIni::WriteUIntArray(const std::string& valueName, const std::vector<std::uint32_t>& list) {
    WriteString(valueName, UIntListText(list));
}

void TopicIni::ReadUIntArray(const std::string& valueName, std::vector<std::uint32_t>& list) {
    std::string text;
    ReadString(valueName, text);
    ParseUIntList(text, list);
}

void TopicIni::DeleteValue(const std::string& valueName) {
    std::string key = TrimBlanksTabs(valueName);
    if (!ValueExists(key)) return;
    for (std::string& entry : *valueOrder)
        if (entry == key) entry.clear();
    values->erase(key);
    owner->modified = true;
}

bool TopicIni::ValueExists(const std::string& valueName) {
    return values && values->count(TrimEndBlanks(valueName)) != 0;
}

void TopicIni::EnumValues(TextList& out) {
    out.clear();
    if (valueOrder) out = *valueOrder;
}

void TopicIni::DeleteSubTopic(const std::string& subName) {
    owner->SetTopic(name);
    owner->EnterSubTopic(subName);
    owner->DeleteTopic();
    owner->SetTopic(std::string());
}

bool TopicIni::SubTopicExists(const std::string& subName) {
    owner->SetTopic(name);
    owner->EnterSubTopic(subName);
    bool exists = owner->TopicExists();
    owner->SetTopic(std::string());
    return exists;
}

Topic* TopicIni::OpenSubTopic(const std::string& subName) {
    owner->SetTopic(name);
    Topic* sub = owner->OpenTopic(subName);
    owner->SetTopic(std::string());
    return sub;
}

}  // namespace mvb
