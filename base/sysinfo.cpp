/*
 * Publishes one system-information object through an atomic pointer that the constructor sets and
 * the destructor clears. Instance reads it without a lock and takes the mutex only to create a
 * missing object.
 */
#include "base/sysinfo.h"

#include <atomic>
#include <mutex>

#include "base/autoinit.h"
#include "base/os/system.h"
#include "base/singleton.h"

namespace mvb {

namespace {

std::atomic<SystemInfoImpl*> theSystemInfo{nullptr};
std::mutex lazyCreation;

}  // namespace

// The system-information entry is the first of the auto-initialisation list.
static AutoInitRegistration<SystemInfoImpl> systemInfoEntry MVB_INIT_PRIORITY(MVB_INIT_PRIORITY_SYSTEMINFO);

SystemInfoImpl::SystemInfoImpl() {
    address.family = NetworkAddress::IPv4;
    address.bytes = {127, 0, 0, 1};
    SystemInfoImpl* none = nullptr;
    // Succeeds only while the pointer is null, so a further object does not displace the published
    // one.
    theSystemInfo.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

SystemInfoImpl::~SystemInfoImpl() {
    // A local copy, because a failed exchange overwrites its expected value.
    SystemInfoImpl* self = this;
    theSystemInfo.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

SystemInfoImpl* SystemInfoImpl::Instance() {
    if (SystemInfoImpl* current = theSystemInfo.load(std::memory_order_acquire)) return current;
    // Two threads that get here together create one object between them.
    std::lock_guard<std::mutex> lock(lazyCreation);
    if (SystemInfoImpl* current = theSystemInfo.load(std::memory_order_acquire)) return current;
    // The constructor publishes the object and the holder registers itself for teardown, so
    // neither pointer is kept here.
    new TSingleton<SystemInfoImpl>(new SystemInfoImpl);
    return theSystemInfo.load(std::memory_order_acquire);
}

bool SystemInfo::FileApisAnsi() const { return os::FileApisAnsi(); }

std::uint32_t SystemInfo::LastError() { return os::LastError(); }

}  // namespace mvb
