// The calling thread's id (the Windows thread id; on POSIX the kernel's).
#pragma once

#include <cstdint>

namespace mvb::os {

std::uint32_t CurrentThreadId();

}  // namespace mvb::os
