// System information: the process-wide mvb::SystemInfoImpl, reached through
// the light handle mvb::SystemInfo. The object is auto-initialised when the
// process attaches; asked for before that, it is created lazily with a
// singleton holder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mvb {

// A network address: IPv4 (4 bytes used) or IPv6 (16 bytes).
struct NetworkAddress {
    enum Family : std::uint8_t { IPv4 = 4, IPv6 = 6 };
    Family family = IPv4;
    std::array<std::uint8_t, 16> bytes{};
};

class SystemInfoImpl {
public:
    // Sets up the loopback address 127.0.0.1 and becomes the object that
    // SystemInfo hands out if there is none yet.
    SystemInfoImpl();
    SystemInfoImpl(const SystemInfoImpl&) = delete;
    SystemInfoImpl& operator=(const SystemInfoImpl&) = delete;
    // If this is the object SystemInfo hands out, there is none afterwards.
    ~SystemInfoImpl();

    // The object in use; created (with a singleton holder) if there is none.
    // Safe on any thread.
    static SystemInfoImpl* Instance();

    const NetworkAddress& Address() const { return address; }

private:
    NetworkAddress address;
    std::vector<NetworkAddress> moreAddresses;
    std::string hostName;
    std::string domainName;
};

class SystemInfo {
public:
    SystemInfo() : impl(SystemInfoImpl::Instance()) {}
    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;
    // The implementation object stays.
    ~SystemInfo() { impl = nullptr; }

    SystemInfoImpl* Impl() const { return impl; }

    // True when the process's file functions use the ANSI code page.
    bool FileApisAnsi() const;
    // The calling thread's last system error as a Windows error number.
    static std::uint32_t LastError();

private:
    SystemInfoImpl* impl;
};

}  // namespace mvb
