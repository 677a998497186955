/*
 * Keeps the entries in one array, searched in turn while it is small and through a hash index of
 * positions once it outgrows IndexFrom. Lookups go through Position, which reports a missing name
 * as the array's size. When an index exists it must match the array, so insertion and removal
 * update both.
 */
#include "profiling/value_map.h"

namespace mvb {

namespace {
const std::size_t IndexFrom = 16;
}  // namespace

ValueMap& ValueMap::operator=(const ValueMap& other) {
    if (this != &other) {
        entries = other.entries;
        Reindex();
    }
    return *this;
}

std::size_t ValueMap::Position(const String& name) const {
    if (index) {
        auto it = index->find(name);
        return it == index->end() ? entries.size() : it->second;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == name) return i;
    return entries.size();
}

String& ValueMap::operator[](const String& name) {
    std::size_t pos = Position(name);
    if (pos < entries.size()) return entries[pos].second;
    entries.emplace_back(name, String());
    // The size before the insertion, pos, is the new entry's position. The 17th entry builds the
    // index.
    if (index)
        index->emplace(name, pos);
    else if (entries.size() > IndexFrom)
        Reindex();
    return entries.back().second;
}

std::size_t ValueMap::erase(const String& name) {
    std::size_t pos = Position(name);
    if (pos == entries.size()) return 0;
    if (index) index->erase(name);
    if (pos + 1 != entries.size()) {
        // The last entry fills the gap, so nothing else shifts: erasing a from a, b, c leaves c,
        // b. Its indexed position must follow.
        entries[pos] = std::move(entries.back());
        if (index) (*index)[entries[pos].first] = pos;
    }
    entries.pop_back();
    return 1;
}

void ValueMap::clear() {
    entries.clear();
    index.reset();
}

bool ValueMap::operator==(const ValueMap& other) const {
    if (size() != other.size()) return false;
    for (const value_type& entry : entries) {
        // Names are unique, so equal sizes and a match for each entry prove equality in whatever
        // order.
        auto it = other.find(entry.first);
        if (it == other.end() || it->second != entry.second) return false;
    }
    return true;
}

void ValueMap::Reindex() {
    index.reset();
    if (entries.size() <= IndexFrom) return;
    index = std::make_unique<std::unordered_map<String, std::size_t, StringHash>>();
    index->reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) index->emplace(entries[i].first, i);
}

}  // namespace mvb
