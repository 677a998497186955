/*
 * Finds message texts by binary search in one table shared by the whole process. Registration
 * keeps only the pointer, so the entries must outlive all lookups; until then the table is empty
 * and lookups give 0.
 */
#include "base/os/messages.h"

#include <algorithm>
#include <cstring>

namespace mvb::os {

namespace {

struct Table {
    const MessageEntry* entries = nullptr;
    std::size_t count = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

void RegisterMessageTable(const MessageEntry* entries, std::size_t count) {
    TheTable().entries = entries;
    TheTable().count = count;
}

std::size_t LoadTableString(void*, unsigned id, char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    const Table& table = TheTable();
    const MessageEntry* end = table.entries + table.count;
    const MessageEntry* entry = std::lower_bound(table.entries, end, id,
                                                 [](const MessageEntry& e, unsigned key) { return e.id < key; });
    // The search stops at the first id not below the key: with ids 10 and 20, key 15 stops at 20
    // and is refused here.
    if (entry == end || entry->id != id) return 0;
    // A long text is cut: "Hello" with capacity 4 gives "Hel" and 3.
    const std::size_t length = std::min(std::strlen(entry->text), capacity - 1);
    std::memcpy(buffer, entry->text, length);
    buffer[length] = '\0';
    return length;
}

}  // namespace mvb::os
