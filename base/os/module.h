// Module files and handles.
#pragma once

#include <string>

namespace mvb::os {

// Full path of the file of the module with the given handle; the process's
// executable for a null handle. Windows: GetModuleFileNameA into 260
// characters. POSIX: the handle is the load address of a shared object (as
// ModuleHandleOf gives it) and the path is the one the object was loaded
// by; the executable is /proc/self/exe. "" when the system knows no file.
std::string ModuleFileName(void* handle);

// The handle of the module that contains the given code or data address
// (the load address on POSIX, the module instance on Windows); null if the
// address belongs to no module.
void* ModuleHandleOf(const void* address);

}  // namespace mvb::os
