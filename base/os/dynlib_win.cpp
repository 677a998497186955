/*
 * Wraps the Windows loader calls, turning null or empty arguments into failure results before they
 * reach the system.
 */
#include "base/os/dynlib.h"

#include <windows.h>

namespace mvb::os {

namespace {
EntryPoint AsEntry(FARPROC proc) { return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(proc)); }
}  // namespace

LibraryHandle OpenLibrary(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    return LoadLibraryA(name);
}

void CloseLibrary(LibraryHandle library) {
    if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

EntryPoint LibraryEntry(LibraryHandle library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return AsEntry(GetProcAddress(static_cast<HMODULE>(library), name));
}

EntryPoint LibraryEntryByOrdinal(LibraryHandle library, std::uint16_t ordinal) {
    if (library == nullptr) return nullptr;
    // The ordinal travels in the low 16 bits of the name pointer, with the rest zero, which is how
    // GetProcAddress tells it from a string.
    return AsEntry(GetProcAddress(static_cast<HMODULE>(library), MAKEINTRESOURCEA(ordinal)));
}

bool LibraryIsLoaded(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    // GetModuleHandleA takes no reference, so there is nothing to free.
    return GetModuleHandleA(name) != nullptr;
}

}  // namespace mvb::os
