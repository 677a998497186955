// The library's entry point on POSIX: the loader runs the library's
// constructor function when it maps the library; it drives the same module
// entry point as the Windows loader does, with process attach, and
// registers the process detach. The module handle is the library's load
// address.
//
// Order, as on Windows: the prioritised static objects (the module object,
// the unload guard and the auto-initialisation entries, base/autoinit.h) are
// built before this unprioritised constructor runs. The detach is
// registered with atexit from the constructor, so it runs before the
// destructors of those objects both at exit and at dlclose (atexit handlers
// of a shared object run last-registered first, at whichever comes first).
// A destructor function would not do: at exit the C library runs the C++
// static destructors before the destructor functions.
#include <cstdlib>

#include "base/module.h"
#include "base/os/module.h"
#include "frame/module.h"

namespace {

void* LibraryHandle() { return mvb::os::ModuleHandleOf(reinterpret_cast<const void*>(&LibraryHandle)); }

void ProcessDetach() { ForwardLoaderNotification(LibraryHandle(), mvb::DllProcessDetach, nullptr); }

__attribute__((constructor)) void ProcessAttach() {
    if (ForwardLoaderNotification(LibraryHandle(), mvb::DllProcessAttach, nullptr)) {
        std::atexit(ProcessDetach);
    } else {
        ProcessDetach();  // as the Windows loader does after a failed attach
    }
}

}  // namespace
