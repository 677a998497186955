// What an INI store changed in its model since it read its file, so that a
// Flush over a file that others changed meanwhile applies this store's
// changes onto what the file holds now instead of writing back what it read.
//
// Only names are kept: per section whether the store removed it (a deleted
// topic, a whole topic written again) and the names of the values it wrote
// or deleted there. The values themselves are taken from the store's model
// when the changes are applied.
#pragma once

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/string.h"
#include "profiling/ini_model.h"
#include "profiling/value_map.h"

namespace mvb {

class IniChanges {
public:
    void Clear() { sections.clear(); }
    bool Empty() const { return sections.empty(); }

    // A value of section written or deleted.
    void Value(std::string_view section, std::string_view name);
    // A section made by the store (it is written even while empty).
    void Section(std::string_view section);
    // A section removed by the store; what the store holds under that name
    // afterwards replaces the file's section whole.
    void Removed(std::string_view section);

    // Applies the changes onto file, a model of the file as it is now, with
    // the sections and values of store: sections removed are removed from
    // file; a section removed and made again, and a section made, are added
    // as the store holds them; each value written or deleted gets the
    // store's text, or goes when the store has none. Sections and values new
    // to file are added at the end, in the store's order. Everything else of
    // file stays as it is.
    void ApplyTo(IniModel& file, const IniModel& store) const;

private:
    struct SectionChanges {
        bool removed = false;
        std::unordered_set<String, StringHash> values;
    };
    // Keyed by the section name in upper case: section names compare
    // without regard to case.
    static String Key(std::string_view section);
    const SectionChanges* Find(std::string_view section) const;

    std::unordered_map<String, SectionChanges, StringHash> sections;
};

}  // namespace mvb
