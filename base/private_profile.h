// The private-profile format engine of the base library: the calls of
// base/os/profile.h (same arguments, results and buffer conventions) done by
// our own portable reader and writer of INI files. The POSIX build's
// private-profile calls are these; on Windows, where the system's own calls
// serve the library, they are compared with those.
//
// Every call reads the file afresh under a shared lock; every write is one
// read-modify-write under the file's exclusive lock (and one lock per
// process), and the file is replaced as one step (mvb::FileUpdate), so
// concurrent writers of threads and processes lose no key and a crash
// leaves the old or the new file.
#pragma once

#include <cstdint>

namespace mvb {

std::uint32_t IniGetString(const char* section, const char* key, const char* fallback, char* buffer,
                           std::uint32_t size, const char* file);
std::uint32_t IniGetInt(const char* section, const char* key, std::int32_t fallback, const char* file);
std::uint32_t IniGetSection(const char* section, char* buffer, std::uint32_t size, const char* file);
bool IniWriteString(const char* section, const char* key, const char* value, const char* file);
bool IniWriteSection(const char* section, const char* lines, const char* file);

}  // namespace mvb
