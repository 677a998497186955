// The library's entry point on POSIX: the loader runs the library's
// constructor functions when it maps the library and its destructor
// functions when it unmaps it; they drive the same module entry point as the
// Windows loader does, with process attach and process detach. The module
// handle is the library's load address.
//
// Order: the prioritised static objects (the module object and the
// auto-initialisation entries, base/autoinit.h) are built before this
// unprioritised constructor runs; C++ static destructors run after the
// destructor function, as on Windows.
#include "base/module.h"
#include "base/os/module.h"
#include "frame/module.h"

namespace {

void* LibraryHandle() { return mvb::os::ModuleHandleOf(reinterpret_cast<const void*>(&LibraryHandle)); }

__attribute__((constructor)) void ProcessAttach() {
    ForwardLoaderNotification(LibraryHandle(), mvb::DllProcessAttach, nullptr);
}

__attribute__((destructor)) void ProcessDetach() {
    ForwardLoaderNotification(LibraryHandle(), mvb::DllProcessDetach, nullptr);
}

}  // namespace
