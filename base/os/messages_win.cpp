/*
 * Reads message texts from a module's string-table resource through LoadStringA.
 */
#include "base/os/messages.h"

#include <windows.h>

#include <climits>

namespace mvb::os {

std::size_t LoadTableString(void* module, unsigned id, char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    // LoadStringA takes an int, so a larger capacity is clamped rather than turned negative.
    const int result = LoadStringA(static_cast<HINSTANCE>(module), id, buffer,
                                   capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity));
    return result > 0 ? static_cast<std::size_t>(result) : 0;
}

// Nothing to register, since the texts come from resources.
void RegisterMessageTable(const MessageEntry*, std::size_t) {}

}  // namespace mvb::os
