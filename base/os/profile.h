// The private-profile calls: INI files read and written a value, a section
// or a list of names at a time, with the results of the Windows calls of
// the same purpose. Null pointers stand for the arguments the Windows calls
// take as absent (no section: list the sections; no key: list the keys or
// delete the section; no value: delete the key; nothing at all: flush).
//
// On Windows these are the system's own calls. Elsewhere they are the base
// library's portable engine (base/private_profile.h), our own
// reader and writer of the same file format: sections and keys found
// without regard to case, blanks around names and values dropped, a value
// in matching quotes read without them, the file rewritten on every change.
#pragma once

#include <cstdint>

namespace mvb::os {

// The value of `key` in `section`, or `fallback` when there is none, into
// `buffer` of `size` characters; the result is the number of characters
// stored without the terminating NUL. A value cut to fit gives size - 1.
// With a null section (or key) the buffer receives the section (or key)
// names, each ended by a NUL and the list by one more; a list cut to fit
// gives size - 2.
std::uint32_t ProfileGetString(const char* section, const char* key, const char* fallback,
                               char* buffer, std::uint32_t size, const char* file);

// The value of `key` in `section` read as a decimal number (or `fallback`).
std::uint32_t ProfileGetInt(const char* section, const char* key, std::int32_t fallback,
                            const char* file);

// The lines key=value of `section`, each ended by a NUL and the list by one
// more; a list cut to fit gives size - 2.
std::uint32_t ProfileGetSection(const char* section, char* buffer, std::uint32_t size,
                                const char* file);

// Sets (value), deletes (null value) a key, deletes a section (null key) or
// flushes the cached files (all three null). False on failure.
bool ProfileWriteString(const char* section, const char* key, const char* value, const char* file);

// Replaces the lines of `section` with `lines` (each ended by a NUL, the
// list by one more). False on failure.
bool ProfileWriteSection(const char* section, const char* lines, const char* file);

}  // namespace mvb::os
