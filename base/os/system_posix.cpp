/*
 * Derives the last error from errno, which later calls may overwrite.
 */
#include <cerrno>

#include "base/os/system.h"

namespace mvb::os {

bool FileApisAnsi() { return true; }

std::uint32_t LastError() { return WindowsErrorFromErrno(errno); }

}  // namespace mvb::os
