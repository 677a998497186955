#include "profiling/ini_changes.h"

#include <vector>

namespace mvb {

String IniChanges::Key(std::string_view section) {
    const unsigned char* upper = AnsiUpperTable();
    String key(section.data(), section.size());
    for (char& c : key) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    return key;
}

const IniChanges::SectionChanges* IniChanges::Find(std::string_view section) const {
    auto at = sections.find(Key(section));
    return at == sections.end() ? nullptr : &at->second;
}

void IniChanges::Value(std::string_view section, std::string_view name) {
    sections[Key(section)].values.emplace(name.data(), name.size());
}

void IniChanges::Section(std::string_view section) { sections[Key(section)]; }

void IniChanges::Removed(std::string_view section) {
    SectionChanges& changes = sections[Key(section)];
    changes.removed = true;
    changes.values.clear();  // whatever the store holds there now is written whole
}

void IniChanges::ApplyTo(IniModel& file, const IniModel& store) const {
    if (sections.empty()) return;
    std::vector<std::size_t> gone;
    for (std::size_t s = 0; s < file.SectionCount(); ++s) {
        const SectionChanges* changes = Find(file.SectionName(s));
        if (changes && changes->removed) gone.push_back(s);
    }
    file.RemoveSections(gone);

    // Sections the store holds, in its order: written values take the
    // store's text, a removed section comes back whole.
    for (std::size_t s = 0; s < store.SectionCount(); ++s) {
        const std::string_view name = store.SectionName(s);
        const SectionChanges* changes = Find(name);
        if (!changes) continue;
        std::size_t target = file.FindSection(name);
        if (target == IniModel::None) target = file.AddSection(name);
        for (std::size_t line = 0; line < store.OrderSize(s); ++line) {
            const std::string_view value = store.OrderName(s, line);
            if (value.empty()) continue;  // a cleared line, or one without a name
            if (!changes->removed && changes->values.count(String(value.data(), value.size())) == 0) continue;
            const std::size_t entry = store.FindValue(s, value);
            if (entry != IniModel::None) file.SetValue(target, value, store.Raw(s, entry));
        }
    }

    // Values the store deleted.
    for (const auto& [key, changes] : sections) {
        if (changes.values.empty()) continue;
        const std::size_t target = file.FindSection(key);  // the key is the name in upper case
        if (target == IniModel::None) continue;
        const std::size_t source = store.FindSection(key);
        for (const String& value : changes.values)
            if (source == IniModel::None || store.FindValue(source, value) == IniModel::None)
                file.EraseValue(target, value);
    }
}

}  // namespace mvb
