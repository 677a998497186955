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

// The stored form of a value written through the interface.
String StoredText(std::string_view name, const String& value) {
    // The stored text carries its own "=", so name and stored text joined give the line back: the
    // value "7" of mode is kept as "=7" and ReadTopicLines returns "mode=7". A name that starts
    // with ";" is a comment line, whose text follows the name without a "=".
    if (!name.empty() && name[0] == ';') return value;
    return "=" + value;
}

String Copy(std::string_view text) { return String(text.data(), text.size()); }

// Whether a section name begins with prefix, compared as section names are:
// without regard to case.
bool BeginsWith(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && SectionNameEqual()(name.substr(0, prefix.size()), prefix);
}

}  // namespace

// DeleteTopic leaves the topic empty. The value methods call this first, so that the next read or
// write after a deletion goes to the default topic and not to a section without a name.
void ProfilingIni::EnsureTopic() {
    if (topic.empty()) SetTopic(DefaultTopic());
}

// Navigation

// The section of the topic is looked up once when the topic is selected
// and again only when sections were added or removed since.
std::size_t ProfilingIni::TopicSection() const {
    // The index is good only for the layout it was looked up in, since adding or removing sections
    // can move the others. A failed lookup is remembered too: None stays the answer until the
    // layout changes.
    if (topicLayout != model.Layout()) {
        topicSection = model.FindSection(topic);
        topicLayout = model.Layout();
    }
    return topicSection;
}

// Selecting a topic adds no section; that waits for the first StoreRaw. topicRegistered records
// whether the section was there at this moment, and the reading methods return nothing while it is
// false.
void ProfilingIni::SetTopic(const String& name) {
    topic = name.empty() ? DefaultTopic() : name;
    // This stamp stands for "not looked up yet". Without it TopicSection would return the former
    // topic's index whenever the layout had not changed in between.
    topicLayout = static_cast<std::uint64_t>(-1);
    topicRegistered = TopicSection() != IniModel::None;
}

// The sub-topic is only a longer section name, so the cached index must be dropped here just as in
// SetTopic.
void ProfilingIni::EnterSubTopic(const String& name) {
    topic += SubTopicSeparator();
    topic += name;
    topicLayout = static_cast<std::uint64_t>(-1);
    topicRegistered = TopicSection() != IniModel::None;
}

// Cuts at the last separator, one level for each call. A name entered with a separator inside it
// therefore takes more than one call to leave, and a topic without a separator stays selected.
void ProfilingIni::LeaveSubTopic() {
    std::size_t pos = topic.rfind(SubTopicSeparator());
    if (pos != String::npos) SetTopic(topic.substr(0, pos));
}

String ProfilingIni::CurrentTopic() { return topic; }

// Asks the model as it is now, while topicRegistered may still describe the moment of selection.
bool ProfilingIni::TopicExists() { return TopicSection() != IniModel::None; }

bool ProfilingIni::IsWritable() { return true; }
void ProfilingIni::SetScope(std::uint32_t) {}
void ProfilingIni::SetApplication(const String&) {}
void ProfilingIni::SetProduct(const String&) {}

// Values

void ProfilingIni::ReadString(const String& name, String& out) {
    EnsureTopic();
    out.clear();
    if (!topicRegistered) return;
    std::size_t section = TopicSection();
    if (section == IniModel::None) return;
    std::size_t entry = model.FindValue(section, ValueKey(name));
    if (entry != IniModel::None) AssignStoredValue(model.Raw(section, entry), out);
}

void ProfilingIni::StoreRaw(const String& name, const String& raw) {
    // The section is checked itself, not only topicRegistered: a section
    // that a reload removed is registered again, so its values are written.
    std::size_t section = TopicSection();
    bool created = section == IniModel::None;
    if (created) section = model.AddSection(topic);
    topicRegistered = true;
    modified = true;
    model.SetValue(section, ValueKey(name), raw);
    changes.Value(topic, ValueKey(name));
    if (created) RebindTopics();
}

void ProfilingIni::WriteString(const String& name, const String& value) {
    EnsureTopic();
    CheckSectionName(topic, IniFormat::Store);
    CheckValueName(name, IniFormat::Store, value.empty());
    CheckValue(name, value, IniFormat::Store);
    StoreRaw(name, StoredText(ValueKey(name), value));
}

// Runs over the whole list before its callers store the first line, so a rejected line stops all
// of them. The lists run in parallel: names must have at least as many items as values, because
// values[i] is reported with names[i].
void ProfilingIni::CheckTopicLines(const TextList& names, const TextList& values) {
    EnsureTopic();
    CheckSectionName(topic, IniFormat::Store);
    // Lines of whole topics may be comments (";"), but no line may break
    // into two or turn into a section header.
    for (const String& name : names) {
        if (name.find_first_of("\r\n") != String::npos || TrimBlanksTabs(name).substr(0, 1) == "[")
            CheckValueName(name, IniFormat::Store, true);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].find_first_of("\r\n") != String::npos) CheckValue(names[i], values[i], IniFormat::Store);
}

bool ProfilingIni::ValueExists(const String& name) {
    EnsureTopic();
    std::size_t section = TopicSection();
    return section != IniModel::None && model.FindValue(section, ValueKey(name)) != IniModel::None;
}

void ProfilingIni::DeleteValue(const String& name) {
    String key = Copy(ValueKey(name));
    if (!ValueExists(key)) return;
    // Every line of the name goes: one left behind would bring the name
    // back at the next Load.
    model.EraseValue(TopicSection(), key);
    changes.Value(topic, key);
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

// The number is stored as its unsigned 32-bit pattern: -1 is handed on as 4294967295, and ReadInt
// has to bring the sign back through ParseInt32Low.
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
        StoreRaw(names[i], StoredText(ValueKey(names[i]), values[i]));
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
        StoreRaw(names[n], values[n].empty() ? String() : StoredText(ValueKey(names[n]), values[n]));
}

// Follows the model's order list, which also holds comment lines. An entry for which no value is
// found comes out as its bare name.
void ProfilingIni::ReadTopicLines(TextList& out) {
    out.clear();
    EnsureTopic();
    if (!topicRegistered) return;
    std::size_t section = TopicSection();
    if (section == IniModel::None) return;
    for (std::size_t i = 0; i < model.OrderSize(section); ++i) {
        std::string_view name = model.OrderName(section, i);
        String line = Copy(name);
        std::size_t entry = model.FindValue(section, name);
        if (entry != IniModel::None) line += model.Raw(section, entry);
        out.push_back(std::move(line));
    }
}

void ProfilingIni::ReadTopicText(String& out, char separator) {
    out.clear();
    EnsureTopic();
    if (!topicRegistered) return;
    std::size_t section = TopicSection();
    if (section == IniModel::None) return;
    for (std::size_t i = 0; i < model.OrderSize(section); ++i) {
        std::string_view name = model.OrderName(section, i);
        // Comments and empty names are left out here, while ReadTopicLines keeps them.
        if (name.empty() || name[0] == ';') continue;
        out += name;
        std::size_t entry = model.FindValue(section, name);
        if (entry != IniModel::None) out += model.Raw(section, entry);
        out += separator;
    }
    // The extra separator marks the end of the list: a=1 and b=2 with ";" give "a=1;b=2;;". A
    // topic without values gives an empty text and no separator.
    if (!out.empty()) out += separator;
}

// Enumeration

void ProfilingIni::EnumValues(TextList& out) {
    // Does not fall back to the default topic. The names come unfiltered from the order list,
    // comment lines included.
    out.clear();
    if (!topicRegistered) return;
    std::size_t section = TopicSection();
    if (section == IniModel::None) return;
    out.reserve(model.OrderSize(section));
    for (std::size_t i = 0; i < model.OrderSize(section); ++i) out.push_back(Copy(model.OrderName(section, i)));
}

void ProfilingIni::SubTopicsOf(const String& parent, TextList& out) const {
    out.clear();
    const String& sep = SubTopicSeparator();
    String prefix = parent.empty() ? String() : String(parent + sep);
    std::unordered_set<String, StringHash> seen;
    for (std::size_t s = 0; s < model.SectionCount(); ++s) {
        std::string_view name = model.SectionName(s);
        if (!BeginsWith(name, prefix)) continue;
        std::size_t end = name.find(sep, prefix.size());
        String candidate = Copy(name.substr(prefix.size(), end == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : end - prefix.size()));
        if (seen.insert(candidate).second) out.push_back(candidate);
    }
}

void ProfilingIni::EnumTopics(TextList& out) {
    // From the default topic the root level is listed, not the sections below the default topic.
    // After DeleteTopic the empty topic takes the other branch, with the same result.
    if (topic == DefaultTopic())
        EnumRootTopics(out);
    else
        SubTopicsOf(topic, out);
}

void ProfilingIni::EnumRootTopics(TextList& out) { SubTopicsOf(String(), out); }

// Deletion

void ProfilingIni::DeleteTopic() {
    // The topic's own section (when it had one as it was selected) and every
    // section below it, in one pass over the model.
    std::vector<std::size_t> gone;
    std::size_t own = topicRegistered ? TopicSection() : IniModel::None;
    String prefix = topic + SubTopicSeparator();
    for (std::size_t s = 0; s < model.SectionCount(); ++s)
        if (s == own || BeginsWith(model.SectionName(s), prefix)) gone.push_back(s);
    topic.clear();
    // Nothing removed: nothing changed, nothing to write.
    if (gone.empty()) return;
    for (std::size_t s : gone) changes.Removed(model.SectionName(s));
    model.RemoveSections(gone);
    modified = true;
    RebindTopics();
}

// Topic handles

TopicIni* ProfilingIni::CreateTopic(const String& name) {
    CheckSectionName(name, IniFormat::Store);
    std::size_t section = model.FindSection(name);
    if (section == IniModel::None) {
        section = model.AddSection(name);
        changes.Section(name);
    }
    auto handle = std::make_unique<TopicIni>(cipher, this, section, name);
    modified = true;
    return static_cast<TopicIni*>(AddTopic(std::move(handle)));
}

Topic* ProfilingIni::OpenRootTopic(const String& name) { return CreateTopic(name); }

Topic* ProfilingIni::OpenTopic(const String& name) {
    return CreateTopic(topic + SubTopicSeparator() + name);
}

void ProfilingIni::RebindTopics() {
    for (auto& handle : topics) {
        // The cast holds only as long as every handle put into topics by this back-end is a
        // TopicIni, as CreateTopic does it.
        TopicIni& t = static_cast<TopicIni&>(*handle);
        t.section = model.FindSection(t.name);
    }
}

void ProfilingIni::RestoreSection(TopicIni& t) {
    if (model.FindSection(t.name) == IniModel::None) {
        model.AddSection(t.name);
        changes.Section(t.name);
    }
    RebindTopics();
}

// The inspection copies

const ProfilingIni::SectionMap& ProfilingIni::Sections() const {
    if (sectionsViewVersion != model.Version()) {
        sectionsView.clear();
        sectionsView.reserve(model.SectionCount());
        for (std::size_t s = 0; s < model.SectionCount(); ++s) {
            ValueMap& values = sectionsView[Copy(model.SectionName(s))];
            values.reserve(model.ValueCount(s));
            for (std::size_t e = 0; e < model.ValueCount(s); ++e)
                values[Copy(model.ValueName(s, e))] = Copy(model.Raw(s, e));
        }
        sectionsViewVersion = model.Version();
    }
    return sectionsView;
}

const TextList& ProfilingIni::SectionOrder() const {
    if (sectionOrderViewLayout != model.Layout()) {
        sectionOrderView.clear();
        sectionOrderView.reserve(model.SectionCount());
        for (std::size_t s = 0; s < model.SectionCount(); ++s) sectionOrderView.push_back(Copy(model.SectionName(s)));
        sectionOrderViewLayout = model.Layout();
    }
    return sectionOrderView;
}

const ProfilingIni::OrderMap& ProfilingIni::ValueOrder() const {
    if (valueOrderViewVersion != model.Version()) {
        valueOrderView.clear();
        valueOrderView.reserve(model.SectionCount());
        for (std::size_t s = 0; s < model.SectionCount(); ++s) {
            TextList& order = valueOrderView[Copy(model.SectionName(s))];
            order.reserve(model.OrderSize(s));
            for (std::size_t i = 0; i < model.OrderSize(s); ++i) order.push_back(Copy(model.OrderName(s, i)));
        }
        valueOrderViewVersion = model.Version();
    }
    return valueOrderView;
}

std::size_t ProfilingIni::InspectionTexts() const {
    std::size_t n = sectionOrderView.size();
    for (const auto& section : sectionsView) n += 1 + 2 * section.second.size();
    for (const auto& order : valueOrderView) n += 1 + order.second.size();
    return n;
}

}  // namespace mvb
