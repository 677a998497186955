// POSIX has no private-profile calls of its own: they are the base
// library's portable engine (base/private_profile.h).
#include "base/os/profile.h"

#include "base/private_profile.h"

namespace mvb::os {

// Nulls go on unchanged, since a null section or key asks for a list of names instead of a value.
std::uint32_t ProfileGetString(const char* section, const char* key, const char* fallback,
                               char* buffer, std::uint32_t size, const char* file) {
    return IniGetString(section, key, fallback, buffer, size, file);
}

std::uint32_t ProfileGetInt(const char* section, const char* key, std::int32_t fallback, const char* file) {
    return IniGetInt(section, key, fallback, file);
}

std::uint32_t ProfileGetSection(const char* section, char* buffer, std::uint32_t size, const char* file) {
    return IniGetSection(section, buffer, size, file);
}

// The pattern of nulls selects the operation, so the three pointers must reach the engine as
// given.
bool ProfileWriteString(const char* section, const char* key, const char* value, const char* file) {
    return IniWriteString(section, key, value, file);
}

// No length is passed: two lines arrive as a=1 NUL b=2 NUL NUL, and only the final double NUL
// marks the end.
bool ProfileWriteSection(const char* section, const char* lines, const char* file) {
    return IniWriteSection(section, lines, file);
}

}  // namespace mvb::os
