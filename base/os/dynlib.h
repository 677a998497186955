// Dynamic libraries: load by name with the platform's standard search, look
// entries up by name or by ordinal, free.
//
// Windows: LoadLibraryA, GetProcAddress, FreeLibrary. POSIX: dlopen of the
// name exactly as given (LD_LIBRARY_PATH, rpath, system paths), the entry
// with ordinal n is the exported symbol "ordinal_<n>" in decimal, dlclose.
// Each successful OpenLibrary takes one reference that CloseLibrary gives
// back; the library goes away with its last reference.
#pragma once

#include <cstdint>

namespace mvb::os {

using LibraryHandle = void*;
// Generic code pointer; callers cast it to the entry's real type.
using EntryPoint = void (*)();

// Null when the library cannot be loaded (also for a null or empty name).
LibraryHandle OpenLibrary(const char* name);
// Gives back one reference; a null handle is ignored.
void CloseLibrary(LibraryHandle library);
// Null when the library has no entry of that name (or library/name is null).
EntryPoint LibraryEntry(LibraryHandle library, const char* name);
// Null when the library exports no entry with that ordinal.
EntryPoint LibraryEntryByOrdinal(LibraryHandle library, std::uint16_t ordinal);
// Whether a library of that name is loaded in this process, without
// loading it or taking a reference.
bool LibraryIsLoaded(const char* name);

}  // namespace mvb::os
