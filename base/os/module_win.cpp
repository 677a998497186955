/*
 * Asks Windows for a module's file name and for the module that holds an address.
 */
#include <windows.h>

#include "base/os/module.h"

namespace mvb::os {

std::string ModuleFileName(void* handle) {
    char path[260];
    const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(handle), path, sizeof path);
    // A cut path reports the full buffer size, so the last byte, the terminator, is left out;
    // failure gives length 0 and "".
    return std::string(path, length < sizeof path ? length : sizeof path - 1);
}

void* ModuleHandleOf(const void* address) {
    HMODULE module = nullptr;
    // The reference count stays unchanged, so callers must not free the handle.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module))
        return nullptr;
    return module;
}

}  // namespace mvb::os
