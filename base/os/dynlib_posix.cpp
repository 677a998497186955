/*
 * Wraps the dlopen family, with ordinal lookup reduced to a lookup by symbol name.
 */
#include "base/os/dynlib.h"

#include <dlfcn.h>

#include <string>

namespace mvb::os {

namespace {
EntryPoint AsEntry(void* symbol) { return reinterpret_cast<EntryPoint>(symbol); }
}  // namespace

// An empty name would make dlopen hand out the main program.
LibraryHandle OpenLibrary(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    // RTLD_NOW makes unresolved symbols fail here rather than at a first call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded later.
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void CloseLibrary(LibraryHandle library) {
    if (library != nullptr) dlclose(library);
}

EntryPoint LibraryEntry(LibraryHandle library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return AsEntry(dlsym(library, name));
}

EntryPoint LibraryEntryByOrdinal(LibraryHandle library, std::uint16_t ordinal) {
    // Ordinal 12 looks up "ordinal_12"; a null library is caught in LibraryEntry.
    return LibraryEntry(library, ("ordinal_" + std::to_string(ordinal)).c_str());
}

bool LibraryIsLoaded(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library == nullptr) return false;
    // A successful RTLD_NOLOAD open still takes a reference, so it is given back.
    dlclose(library);
    return true;
}

}  // namespace mvb::os
