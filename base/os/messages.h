// The message table of a module: the string-table resource read with the
// ANSI form of the Windows call; on POSIX the table compiled into the
// program, which registers itself when the program starts.
#pragma once

#include <cstddef>

namespace mvb::os {

// Copies the text of `id` from the table of `module` (null: the process's
// executable) into `buffer` (at most capacity - 1 characters, terminated)
// and returns its length, or 0 when the table has no text for `id`.
std::size_t LoadTableString(void* module, unsigned id, char* buffer, std::size_t capacity);

struct MessageEntry {
    unsigned id;
    const char* text;
};

// POSIX: makes `entries` (sorted by id) the message table of the process.
void RegisterMessageTable(const MessageEntry* entries, std::size_t count);

}  // namespace mvb::os
