/*
 * Asks the dynamic loader for a module's file and load address, and /proc/self/exe for the
 * executable's file.
 */
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <vector>

#include "base/os/module.h"

namespace mvb::os {

std::string ModuleFileName(void* handle) {
    if (handle == nullptr) {
        std::vector<char> path(PATH_MAX + 1);
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
        // readlink writes no terminator, so the length bounds the string.
        return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
    }
    Dl_info info{};
    // An address inside an object but not at its base is refused.
    if (dladdr(handle, &info) == 0 || info.dli_fname == nullptr || info.dli_fbase != handle) return {};
    return info.dli_fname;
}

void* ModuleHandleOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

}  // namespace mvb::os
