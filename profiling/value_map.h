// The values of one INI section: value name → raw text. Sections are
// small as a rule, so the entries sit in one array and are searched in
// turn; a large section gets a hash index beside the array.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/string.h"

namespace mvb {

// Hash of value names (compared byte by byte).
struct StringHash {
    std::size_t operator()(const String& text) const { return std::hash<std::string>()(text); }
};

class ValueMap {
public:
    using value_type = std::pair<String, String>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    ValueMap() = default;
    ValueMap(const ValueMap& other) : entries(other.entries) { Reindex(); }
    ValueMap(ValueMap&&) noexcept = default;
    ValueMap& operator=(const ValueMap& other);
    ValueMap& operator=(ValueMap&&) noexcept = default;

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

    iterator find(const String& name) { return entries.begin() + Position(name); }
    const_iterator find(const String& name) const { return entries.begin() + Position(name); }
    std::size_t count(const String& name) const { return Position(name) < entries.size() ? 1 : 0; }
    // The raw text of name, a new empty one when it is missing.
    String& operator[](const String& name);
    // Removes name; the order of the other entries may change.
    std::size_t erase(const String& name);
    void clear();
    void reserve(std::size_t n) { entries.reserve(n); }

    bool operator==(const ValueMap& other) const;
    bool operator!=(const ValueMap& other) const { return !(*this == other); }

private:
    // Position of name, or size() when it is missing.
    std::size_t Position(const String& name) const;
    void Reindex();

    std::vector<value_type> entries;
    // Name → position, kept once the section has more than IndexFrom entries.
    std::unique_ptr<std::unordered_map<String, std::size_t, StringHash>> index;
};

}  // namespace mvb
