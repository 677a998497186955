// The registry, ANSI names: keys opened and created below the user's or
// the machine's root, values queried and set with their types, keys and
// values enumerated and deleted. Results are Windows error numbers (0 is
// success). Off Windows there is no registry: RegistryAvailable is false
// and every call fails with ERROR_CALL_NOT_IMPLEMENTED (120).
#pragma once

#include <cstdint>

namespace mvb::os {

using RegistryKey = void*;  // an open key; null is none

enum RegistryType : std::uint32_t { RegSz = 1, RegBinary = 3, RegDword = 4, RegQword = 11 };

constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kKeyReadWrite = 0x2001F;
constexpr std::uint32_t kKeyWow64_32 = 0x200;

bool RegistryAvailable();
RegistryKey RegistryRoot(bool machine);

long RegistryCreate(RegistryKey parent, const char* name, const char* keyClass, std::uint32_t access, RegistryKey* out);
long RegistryOpen(RegistryKey parent, const char* name, std::uint32_t access, RegistryKey* out);
// data may be null to ask for the type and size only.
long RegistryQuery(RegistryKey key, const char* name, std::uint32_t* type, void* data, std::uint32_t* size);
long RegistrySet(RegistryKey key, const char* name, std::uint32_t type, const void* data, std::uint32_t size);
long RegistryEnumKey(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize);
long RegistryEnumValue(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize);
long RegistryDeleteKey(RegistryKey key, const char* name);
long RegistryDeleteValue(RegistryKey key, const char* name);
long RegistryFlush(RegistryKey key);
// The class text of a key (empty when it has none or on failure).
long RegistryKeyClass(RegistryKey key, char* keyClass, std::uint32_t* size);
void RegistryClose(RegistryKey key);

}  // namespace mvb::os
