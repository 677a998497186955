// Windows: the registry functions of advapi32, ANSI forms.
#include "base/os/registry.h"

#include <windows.h>

namespace mvb::os {

namespace {
// The header declares keys as void* to stay free of windows.h; this restores the system's handle
// type without any check.
HKEY H(RegistryKey key) { return static_cast<HKEY>(key); }
}  // namespace

bool RegistryAvailable() { return true; }

// These are predefined handles that need no opening.
RegistryKey RegistryRoot(bool machine) { return machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Opens the key if it exists and creates it otherwise. The disposition is not requested, so the
// caller cannot tell which happened.
long RegistryCreate(RegistryKey parent, const char* name, const char* keyClass, std::uint32_t access, RegistryKey* out) {
    HKEY key = nullptr;
    // The system declares the class parameter as non-const, hence the cast.
    const LONG r = RegCreateKeyExA(H(parent), name, 0, const_cast<char*>(keyClass), REG_OPTION_NON_VOLATILE, access,
                                   nullptr, &key, nullptr);
    *out = r == ERROR_SUCCESS ? key : nullptr;
    return r;
}

long RegistryOpen(RegistryKey parent, const char* name, std::uint32_t access, RegistryKey* out) {
    HKEY key = nullptr;
    const LONG r = RegOpenKeyExA(H(parent), name, 0, access, &key);
    *out = r == ERROR_SUCCESS ? key : nullptr;
    return r;
}

// The size goes both ways: the room in bytes on entry, the bytes stored or needed on return.
long RegistryQuery(RegistryKey key, const char* name, std::uint32_t* type, void* data, std::uint32_t* size) {
    DWORD t = 0, s = size ? *size : 0;
    // The system accepts a null size only when data is null too.
    const LONG r = RegQueryValueExA(H(key), name, nullptr, &t, static_cast<BYTE*>(data), size ? &s : nullptr);
    if (type) *type = t;
    if (size) *size = s;
    return r;
}

// For RegSz the size must count the terminating NUL: "abc" takes 4.
long RegistrySet(RegistryKey key, const char* name, std::uint32_t type, const void* data, std::uint32_t size) {
    return RegSetValueExA(H(key), name, 0, type, static_cast<const BYTE*>(data), size);
}

// On entry nameSize is the room including the NUL, on success the length without it. A room of 256
// becomes 3 after "abc", so it must be set again before each call of an enumeration.
long RegistryEnumKey(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize) {
    DWORD s = *nameSize;
    const LONG r = RegEnumKeyExA(H(key), index, name, &s, nullptr, nullptr, nullptr, nullptr);
    *nameSize = s;
    return r;
}

long RegistryEnumValue(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize) {
    DWORD s = *nameSize;
    const LONG r = RegEnumValueA(H(key), index, name, &s, nullptr, nullptr, nullptr, nullptr);
    *nameSize = s;
    return r;
}

// The system refuses to delete a key that still has subkeys.
long RegistryDeleteKey(RegistryKey key, const char* name) { return RegDeleteKeyA(H(key), name); }

long RegistryDeleteValue(RegistryKey key, const char* name) { return RegDeleteValueA(H(key), name); }

long RegistryFlush(RegistryKey key) { return RegFlushKey(H(key)); }

long RegistryKeyClass(RegistryKey key, char* keyClass, std::uint32_t* size) {
    DWORD s = *size;
    const LONG r = RegQueryInfoKeyA(H(key), keyClass, &s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr);
    *size = s;
    return r;
}

// Null is accepted because a failed open or create leaves it in the caller's key.
void RegistryClose(RegistryKey key) {
    if (key) RegCloseKey(H(key));
}

}  // namespace mvb::os
