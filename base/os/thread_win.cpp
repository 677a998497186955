/*
 * Returns the Win32 id of whichever thread makes the call.
 */
#include "base/os/thread.h"

#include <windows.h>

namespace mvb::os {

std::uint32_t CurrentThreadId() { return GetCurrentThreadId(); }

}  // namespace mvb::os
