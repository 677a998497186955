// POSIX: there is no registry; every call fails with
// ERROR_CALL_NOT_IMPLEMENTED.
#include "base/os/registry.h"

namespace mvb::os {

namespace {
// The Windows headers that define this error number do not exist here, hence the literal.
constexpr long kNotImplemented = 120;
}  // namespace

bool RegistryAvailable() { return false; }
RegistryKey RegistryRoot(bool) { return nullptr; }

// The key is cleared even though the call fails, so a caller that tests or closes it finds null,
// just as after a failed call on Windows. The out pointer itself must not be null.
long RegistryCreate(RegistryKey, const char*, const char*, std::uint32_t, RegistryKey* out) {
    *out = nullptr;
    return kNotImplemented;
}
long RegistryOpen(RegistryKey, const char*, std::uint32_t, RegistryKey* out) {
    *out = nullptr;
    return kNotImplemented;
}
// Type, data and size stay untouched, so only the returned error tells the caller that nothing was
// read.
long RegistryQuery(RegistryKey, const char*, std::uint32_t*, void*, std::uint32_t*) { return kNotImplemented; }
long RegistrySet(RegistryKey, const char*, std::uint32_t, const void*, std::uint32_t) { return kNotImplemented; }
long RegistryEnumKey(RegistryKey, std::uint32_t, char*, std::uint32_t*) { return kNotImplemented; }
long RegistryEnumValue(RegistryKey, std::uint32_t, char*, std::uint32_t*) { return kNotImplemented; }
long RegistryDeleteKey(RegistryKey, const char*) { return kNotImplemented; }
long RegistryDeleteValue(RegistryKey, const char*) { return kNotImplemented; }
long RegistryFlush(RegistryKey) { return kNotImplemented; }
long RegistryKeyClass(RegistryKey, char*, std::uint32_t*) { return kNotImplemented; }
// An empty body lets shared cleanup code close keys unconditionally.
void RegistryClose(RegistryKey) {}

}  // namespace mvb::os
