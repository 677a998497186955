#include "base/os/codepage.h"

#include <windows.h>

#include <climits>

namespace mvb::os {

namespace {
int ClampCount(std::size_t count) { return count > INT_MAX ? INT_MAX : static_cast<int>(count); }
}  // namespace

std::size_t Utf8ToWide(const char* bytes, std::size_t count, WideChar* out, std::size_t capacity) {
    const int result = MultiByteToWideChar(CP_UTF8, 0, bytes, ClampCount(count), out,
                                           out != nullptr ? ClampCount(capacity) : 0);
    return result > 0 ? static_cast<std::size_t>(result) : 0;
}

std::size_t AnsiToWide(const char* bytes, std::size_t count, WideChar* out, std::size_t capacity) {
    const int result = MultiByteToWideChar(CP_ACP, 0, bytes, ClampCount(count), out,
                                           out != nullptr ? ClampCount(capacity) : 0);
    return result > 0 ? static_cast<std::size_t>(result) : 0;
}

std::size_t WideToAnsi(const WideChar* units, std::size_t count, bool compositeCheck, char* out,
                       std::size_t capacity) {
    // Without the best-fit mapping a character the code page lacks becomes
    // its default character; with it, fullwidth dots and backslashes would
    // turn into "..\" and reach file and registry names as a path.
    const DWORD flags = WC_NO_BEST_FIT_CHARS | (compositeCheck ? WC_COMPOSITECHECK : 0);
    const int result = WideCharToMultiByte(CP_ACP, flags, units,
                                           ClampCount(count), out, out != nullptr ? ClampCount(capacity) : 0,
                                           nullptr, nullptr);
    return result > 0 ? static_cast<std::size_t>(result) : 0;
}

void UpperCaseAnsi(char* text, std::size_t count) {
    while (count > 0) {
        const DWORD part = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(count);
        CharUpperBuffA(text, part);
        text += part;
        count -= part;
    }
}

}  // namespace mvb::os
