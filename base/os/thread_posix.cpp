/*
 * Asks the kernel for the thread id by raw system call.
 */
#include "base/os/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace mvb::os {

std::uint32_t CurrentThreadId() { return static_cast<std::uint32_t>(syscall(SYS_gettid)); }

}  // namespace mvb::os
