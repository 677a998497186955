/*
 * Fetches message texts from a module's string table and fills numbered placeholders in a format;
 * the two steps share no state and work independently.
 */
#include "base/message.h"

#include "base/os/messages.h"
#include "base/startup.h"

namespace mvb {

bool LoadMessageText(unsigned id, String& out) {
    constexpr std::size_t kBufferSize = 512;
    char buffer[kBufferSize] = {};
    void* module = HasFirstStartUp() ? FirstStartUp()->ModuleHandle() : nullptr;
    const std::size_t length = os::LoadTableString(module, id, buffer, kBufferSize);
    // Assigning by length empties `out` when nothing was loaded.
    out.assign(buffer, length);
    return length > 0;
}

void FormatPlaceholders(String& out, const char* format, const std::vector<String>& arguments) {
    out = format;
    std::size_t at = 0;
    while ((at = out.find('%', at)) != String::npos) {
        if (at + 1 >= out.size()) break;
        const char next = out[at + 1];
        if (next >= '1' && next <= '9') {
            const std::size_t index = static_cast<std::size_t>(next - '1');
            const String& argument = index < arguments.size() ? arguments[index] : EmptyString();
            out.replace(at, 2, argument);
            // Steps past the inserted text: with "%1!" and the argument "a%2", `at` goes from 0 to
            // 3, the '!', so the inserted "%2" stays.
            at += argument.size();
        } else if (next == '%') {
            out.erase(at, 1);
            at += 1;
        } else {
            at += 2;
        }
    }
}

}  // namespace mvb
