// The INI back-end's operations on its model: navigation with sub-topics
// flattened into section names, values, whole topics, enumeration,
// deletion and topic handles.
#include <algorithm>
#include <unordered_set>

#include "profiling/ini_text.h"
#include "profiling/profiling_ini.h"
#include "profiling/topic_ini.h"
#include "profiling/value_text.h"

namespace mvb {

namespace {

bool StartsWith(const String& text, const String& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The stored form of a value written through the interface.
String StoredText(const String& name, const String& value) {
    if (!name.empty() && name[0] == ';') return value;
    return "=" + value;
}

}  // namespace

void ProfilingIni::EnsureTopic() {
    if (topic.empty()) SetTopic(DefaultTopic());
}

// Navigation

void ProfilingIni::SetTopic(const String& name) {
    topic = name.empty() ? DefaultTopic() : name;
    topicRegistered = sections.count(topic) != 0;
}

void ProfilingIni::EnterSubTopic(const String& name) {
    topic += SubTopicSeparator();
    topic += name;
    topicRegistered = sections.count(topic) != 0;
}

void ProfilingIni::LeaveSubTopic() {
    std::size_t pos = topic.rfind(SubTopicSeparator());
    if (pos != String::npos) SetTopic(topic.substr(0, pos));
}

String ProfilingIni::CurrentTopic() { return topic; }

bool ProfilingIni::TopicExists() { return sections.count(topic) != 0; }

bool ProfilingIni::IsWritable() { return true; }
void ProfilingIni::SetScope(std::uint32_t) {}
void ProfilingIni::SetApplication(const String&) {}
void ProfilingIni::SetProduct(const String&) {}

// Values

void ProfilingIni::ReadString(const String& name, String& out) {
    EnsureTopic();
    out.clear();
    if (!topicRegistered) return;
    auto section = sections.find(topic);
    if (section == sections.end()) return;
    auto value = section->second.find(TrimBlanksTabs(name));
    if (value != section->second.end()) AssignStoredValue(value->second, out);
}

void ProfilingIni::StoreRaw(const String& name, const String& raw) {
    // The section is checked itself, not only topicRegistered: a section
    // that a reload removed is registered again, so its values are written.
    bool created = sections.find(topic) == sections.end();
    if (created) sectionOrder.push_back(topic);
    topicRegistered = true;
    modified = true;
    String key = TrimBlanksTabs(name);
    ValueMap& values = sections[topic];
    if (values.find(key) == values.end()) valueOrder[topic].push_back(key);
    values[key] = raw;
    if (created) RebindTopics();
}

void ProfilingIni::WriteString(const String& name, const String& value) {
    EnsureTopic();
    CheckSectionName(topic, IniFormat::Store);
    CheckValueName(name, IniFormat::Store, value.empty());
    CheckValue(name, value, IniFormat::Store);
    StoreRaw(name, StoredText(TrimBlanksTabs(name), value));
}

void ProfilingIni::CheckTopicLines(const TextList& names, const TextList& values) {
    EnsureTopic();
    CheckSectionName(topic, IniFormat::Store);
    // Lines of whole topics may be comments (";"), but no line may break
    // into two or turn into a section header.
    for (const String& name : names) {
        if (name.find_first_of("\r\n") != String::npos || TrimBlanksTabs(name).compare(0, 1, "[") == 0)
            CheckValueName(name, IniFormat::Store, true);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].find_first_of("\r\n") != String::npos) CheckValue(names[i], values[i], IniFormat::Store);
}

bool ProfilingIni::ValueExists(const String& name) {
    EnsureTopic();
    auto section = sections.find(topic);
    return section != sections.end() && section->second.count(TrimEndBlanks(name)) != 0;
}

void ProfilingIni::DeleteValue(const String& name) {
    String key = TrimBlanksTabs(name);
    if (!ValueExists(key)) return;
    // Every line of the name goes: one left behind would bring the name
    // back at the next Load.
    TextList& order = valueOrder[topic];
    order.erase(std::remove(order.begin(), order.end(), key), order.end());
    sections[topic].erase(key);
    modified = true;
}

std::uint32_t ProfilingIni::ReadUInt(const String& name) {
    String text;
    ReadString(name, text);
    return ParseUInt32(text);
}

std::uint64_t ProfilingIni::ReadUInt64(const String& name) {
    String text;
    ReadString(name, text);
    return ParseUInt64Auto(text);
}

std::int32_t ProfilingIni::ReadInt(const String& name) {
    String text;
    ReadString(name, text);
    return ParseInt32Low(text);
}

void ProfilingIni::WriteInt(const String& name, std::int32_t value) {
    WriteString(name, UIntText(static_cast<std::uint32_t>(value)));
}

void ProfilingIni::WriteUInt64(const String& name, std::uint64_t value) {
    WriteString(name, UIntText(value));
}

void ProfilingIni::WriteUInt(const String& name, std::uint32_t value) {
    WriteString(name, UIntText(value));
}

void ProfilingIni::ReadIntArray(const String& name, std::vector<std::int32_t>& values) {
    String text;
    ReadString(name, text);
    ParseIntList(text, values);
}

void ProfilingIni::ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) {
    String text;
    ReadString(name, text);
    ParseUIntList(text, values);
}

void ProfilingIni::WriteIntArray(const String& name, const std::vector<std::int32_t>& values) {
    WriteString(name, IntListText(values));
}

void ProfilingIni::WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) {
    WriteString(name, UIntListText(values));
}

// Whole topics

void ProfilingIni::WriteTopicLines(const TextList& lines) {
    TextList names, values;
    for (const String& line : lines) {
        std::size_t first = line.find('=');
        String name = line.substr(0, first);
        if (name.empty()) continue;
        String value;
        if (first != String::npos) {
            std::size_t second = line.find('=', first + 1);
            value = line.substr(first + 1, second == String::npos ? String::npos
                                                                        : second - first - 1);
        }
        names.push_back(std::move(name));
        values.push_back(std::move(value));
    }
    CheckTopicLines(names, values);
    modified = true;
    for (std::size_t i = 0; i < names.size(); ++i)
        StoreRaw(names[i], StoredText(TrimBlanksTabs(names[i]), values[i]));
}

void ProfilingIni::WriteTopicText(const String& text, char separator) {
    TextList tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '=' || text[i] == separator) {
            tokens.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    auto next = [&tokens](std::size_t& i) { return i < tokens.size() ? tokens[i++] : String(); };
    TextList names, values;
    std::size_t i = 0;
    for (String name = next(i); !name.empty(); name = next(i)) {
        values.push_back(next(i));
        names.push_back(std::move(name));
    }
    CheckTopicLines(names, values);
    String remembered = topic;
    DeleteTopic();
    SetTopic(remembered);
    modified = true;
    for (std::size_t n = 0; n < names.size(); ++n)
        StoreRaw(names[n], values[n].empty() ? String() : StoredText(TrimBlanksTabs(names[n]), values[n]));
}

void ProfilingIni::ReadTopicLines(TextList& out) {
    out.clear();
    EnsureTopic();
    if (!topicRegistered) return;
    auto order = valueOrder.find(topic);
    auto section = sections.find(topic);
    if (order == valueOrder.end() || section == sections.end()) return;
    for (const String& name : order->second) {
        auto raw = section->second.find(name);
        out.push_back(raw == section->second.end() ? name : String(name + raw->second));
    }
}

void ProfilingIni::ReadTopicText(String& out, char separator) {
    out.clear();
    EnsureTopic();
    if (!topicRegistered) return;
    auto order = valueOrder.find(topic);
    auto section = sections.find(topic);
    if (order == valueOrder.end() || section == sections.end()) return;
    for (const String& name : order->second) {
        if (name.empty() || name[0] == ';') continue;
        out += name;
        auto raw = section->second.find(name);
        if (raw != section->second.end()) out += raw->second;
        out += separator;
    }
    if (!out.empty()) out += separator;
}

// Enumeration

void ProfilingIni::EnumValues(TextList& out) {
    out.clear();
    if (!topicRegistered) return;
    auto order = valueOrder.find(topic);
    if (order != valueOrder.end()) out = order->second;
}

void ProfilingIni::SubTopicsOf(const String& parent, TextList& out) const {
    out.clear();
    const String& sep = SubTopicSeparator();
    String prefix = parent.empty() ? String() : String(parent + sep);
    std::unordered_set<String, StringHash> seen;
    for (const String& name : sectionOrder) {
        if (!StartsWith(name, prefix)) continue;
        std::size_t end = name.find(sep, prefix.size());
        String candidate = name.substr(prefix.size(), end == String::npos
                                                               ? String::npos
                                                               : end - prefix.size());
        if (seen.insert(candidate).second) out.push_back(candidate);
    }
}

void ProfilingIni::EnumTopics(TextList& out) {
    if (topic == DefaultTopic())
        EnumRootTopics(out);
    else
        SubTopicsOf(topic, out);
}

void ProfilingIni::EnumRootTopics(TextList& out) { SubTopicsOf(String(), out); }

// Deletion

void ProfilingIni::RemoveSection(const String& name) {
    sections.erase(name);
    valueOrder.erase(name);
    for (auto it = sectionOrder.begin(); it != sectionOrder.end(); ++it) {
        if (*it == name) {
            sectionOrder.erase(it);
            break;
        }
    }
}

void ProfilingIni::DeleteTopic() {
    if (topicRegistered) RemoveSection(topic);
    String prefix = topic + SubTopicSeparator();
    TextList below;
    for (const String& name : sectionOrder)
        if (StartsWith(name, prefix)) below.push_back(name);
    for (const String& name : below) RemoveSection(name);
    topic.clear();
    modified = true;
    RebindTopics();
}

// Topic handles

TopicIni* ProfilingIni::CreateTopic(const String& name) {
    CheckSectionName(name, IniFormat::Store);
    if (sections.find(name) == sections.end()) {
        sectionOrder.push_back(name);
        sections[name];
        valueOrder[name];
    }
    auto handle = std::make_unique<TopicIni>(cipher, this, &sections[name], &valueOrder[name], name);
    modified = true;
    return static_cast<TopicIni*>(AddTopic(std::move(handle)));
}

Topic* ProfilingIni::OpenRootTopic(const String& name) { return CreateTopic(name); }

Topic* ProfilingIni::OpenTopic(const String& name) {
    return CreateTopic(topic + SubTopicSeparator() + name);
}

void ProfilingIni::RebindTopics() {
    for (auto& handle : topics) {
        TopicIni& t = static_cast<TopicIni&>(*handle);
        auto section = sections.find(t.name);
        if (section == sections.end()) {
            t.values = nullptr;
            t.valueOrder = nullptr;
        } else {
            t.values = &section->second;
            t.valueOrder = &valueOrder[t.name];
        }
    }
}

void ProfilingIni::RestoreSection(TopicIni& t) {
    if (sections.find(t.name) == sections.end()) {
        sectionOrder.push_back(t.name);
        sections[t.name];
    }
    RebindTopics();
}

}  // namespace mvb
