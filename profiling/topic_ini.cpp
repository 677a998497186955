#include "profiling/topic_ini.h"

#include "profiling/ini_text.h"
#include "profiling/value_text.h"

namespace mvb {

TopicIni::TopicIni(TopicCipher* cipher, ProfilingIni* owner, ProfilingIni::ValueMap* values,
                   TextList* valueOrder, const String& name)
    : Topic(cipher), owner(owner), values(values), valueOrder(valueOrder), name(name) {}

void TopicIni::ReadString(const String& valueName, String& text) {
    if (!values) return;
    auto value = values->find(TrimBlanksTabs(valueName));
    if (value != values->end() && HasStoredValue(value->second)) text = StoredValue(value->second);
}

void TopicIni::WriteString(const String& valueName, const String& value) {
    // A topic stores every value with "=", a name beginning with ";" too,
    // so such a name reads back.
    CheckValueName(valueName, IniFormat::Store, true);
    CheckValue(valueName, value, IniFormat::Store);
    if (!values) owner->RestoreSection(*this);
    String key = TrimBlanksTabs(valueName);
    if (!ValueExists(key)) valueOrder->push_back(key);
    (*values)[key] = "=" + value;
    owner->modified = true;
}

void TopicIni::WriteUInt(const String& valueName, std::uint32_t value) {
    WriteString(valueName, UIntText(value));
}

std::uint32_t TopicIni::ReadUInt(const String& valueName) {
    String text;
    ReadString(valueName, text);
    return ParseUInt32(text);
}

void TopicIni::WriteUIntArray(const String& valueName, const std::vector<std::uint32_t>& list) {
    WriteString(valueName, UIntListText(list));
}

void TopicIni::ReadUIntArray(const String& valueName, std::vector<std::uint32_t>& list) {
    String text;
    ReadString(valueName, text);
    ParseUIntList(text, list);
}

void TopicIni::DeleteValue(const String& valueName) {
    String key = TrimBlanksTabs(valueName);
    if (!ValueExists(key)) return;
    for (String& entry : *valueOrder)
        if (entry == key) entry.clear();
    values->erase(key);
    owner->modified = true;
}

bool TopicIni::ValueExists(const String& valueName) {
    return values && values->count(TrimEndBlanks(valueName)) != 0;
}

void TopicIni::EnumValues(TextList& out) {
    out.clear();
    if (valueOrder) out = *valueOrder;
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
