/*
 * Answers both queries directly from the matching Win32 calls.
 */
#include <windows.h>

#include "base/os/system.h"

namespace mvb::os {

bool FileApisAnsi() { return AreFileApisANSI() != FALSE; }

std::uint32_t LastError() { return GetLastError(); }

}  // namespace mvb::os
