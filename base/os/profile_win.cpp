// Windows: the system's private-profile calls, ANSI forms.
#include "base/os/profile.h"

#include <windows.h>

namespace mvb::os {

// A file name without a directory is looked up in the Windows directory, not in the current one.
std::uint32_t ProfileGetString(const char* section, const char* key, const char* fallback,
                               char* buffer, std::uint32_t size, const char* file) {
    return GetPrivateProfileStringA(section, key, fallback, buffer, size, file);
}

// The result is unsigned, so a fallback of -1 comes back as 4294967295 and must be cast to be
// compared.
std::uint32_t ProfileGetInt(const char* section, const char* key, std::int32_t fallback,
                            const char* file) {
    return GetPrivateProfileIntA(section, key, fallback, file);
}

std::uint32_t ProfileGetSection(const char* section, char* buffer, std::uint32_t size,
                                const char* file) {
    return GetPrivateProfileSectionA(section, buffer, size, file);
}

// On false the reason is in the thread's last error; read it with LastError before another system
// call replaces it.
bool ProfileWriteString(const char* section, const char* key, const char* value, const char* file) {
    return WritePrivateProfileStringA(section, key, value, file) != FALSE;
}

bool ProfileWriteSection(const char* section, const char* lines, const char* file) {
    return WritePrivateProfileSectionA(section, lines, file) != FALSE;
}

}  // namespace mvb::os
