/*
 * Puts up to two back-ends behind one facade and sends each call to those the current mode
 * selects. SetMode has to come first, because it creates the back-ends from kind. The setters then
 * go through ForEachTarget, which passes over a missing back-end, while reads and topic handles go
 * through Require, which throws. With both scopes active, ReadString asks the user back-end but
 * OpenTopic the machine one.
 */
#include "profiling/profiling.h"

#include "base/exception.h"
#include "base/os/registry.h"
#include "profiling/profiling_ini.h"
#include "profiling/profiling_ini_membuff.h"
#include "profiling/profiling_win_ini.h"
#include "profiling/profiling_win_reg.h"

namespace mvb {

bool IsRegistryKind(std::uint32_t kind) {
    return kind == KindRegistryUser || kind == KindRegistryMachine || kind == KindRegistry32;
}

std::unique_ptr<ProfilingImpl> CreateProfilingImpl(std::uint32_t kind) {
    // Checked before the switch, so off Windows a registry kind fails here and no registry
    // back-end is constructed.
    if (IsRegistryKind(kind) && !os::RegistryAvailable())
        throw Exception(1000, "The registry is not available on this platform!");
    switch (kind) {
        case KindWinIni: return std::make_unique<ProfilingWinIni>();
        case KindRegistryUser: return std::make_unique<ProfilingWinReg>();
        case KindRegistryMachine: {
            auto impl = std::make_unique<ProfilingWinReg>();
            impl->SetScope(ScopeMachine);
            impl->SetVersionText("CurrentVersion");
            return impl;
        }
        case KindIniMemBuff: return std::make_unique<ProfilingIniMemBuff>();
        case KindIni: return std::make_unique<ProfilingIni>();
        case KindRegistry32: return std::make_unique<ProfilingWinReg>(os::kKeyWow64_32);
        default: throw Exception(1000, "Invalid profiling mode!");
    }
}

Profiling*& DefaultProfiling() {
    static Profiling* instance = nullptr;
    return instance;
}

Profiling::~Profiling() {
    userImpl.reset();
    machineImpl.reset();
    if (DefaultProfiling() == this) DefaultProfiling() = nullptr;
}

// A back-end that exists is kept, so changing kind afterwards affects only those not yet created.
void Profiling::SetMode(std::uint32_t newMode) {
    mode = newMode;
    // Returns true only when it created the back-end, which then already has its scope.
    auto ensure = [this](std::unique_ptr<ProfilingImpl>& impl, std::uint32_t scope) {
        if (impl) return false;
        impl = CreateProfilingImpl(kind);
        impl->SetScope(scope);
        return true;
    };
    if (mode == ModeBoth) {
        ensure(userImpl, ScopeUser);
        userImpl->SetScope(ScopeUser);
        ensure(machineImpl, ScopeMachine);
        machineImpl->SetScope(ScopeMachine);
        return;
    }
    // ensure stands first in the condition because it must run for every kind; an existing
    // back-end is scoped again here only for the registry kinds.
    if (mode == ModeMachine && !ensure(machineImpl, ScopeMachine) && IsRegistryKind(kind))
        machineImpl->SetScope(ScopeMachine);
    if (mode == ModeUser && !ensure(userImpl, ScopeUser) && IsRegistryKind(kind)) userImpl->SetScope(ScopeUser);
}

template <typename F>
void Profiling::ForEachTarget(F f) {
    // An exception from the user back-end keeps the call from reaching the machine back-end.
    if ((mode == ModeBoth || mode == ModeUser) && userImpl) f(*userImpl);
    if ((mode == ModeBoth || mode == ModeMachine) && machineImpl) f(*machineImpl);
}

void Profiling::SetTopic(const String& name) {
    ForEachTarget([&](ProfilingImpl& impl) { impl.SetTopic(name); });
}

void Profiling::SetApplication(const String& name) {
    ForEachTarget([&](ProfilingImpl& impl) { impl.SetApplication(name); });
}

void Profiling::SetProduct(const String& name) {
    ForEachTarget([&](ProfilingImpl& impl) { impl.SetProduct(name); });
}

void Profiling::SetVersionMode(std::uint32_t n) {
    ForEachTarget([&](ProfilingImpl& impl) {
        if (n == 0) impl.SetVersionText("CurrentVersion");
        // SetVersionText leaves the saved version alone, so 1 can bring it back after 0 or 2.
        if (n == 1) impl.SetVersionText(impl.SavedVersion());
        if (n == 2) impl.SetVersionText(String());
    });
}

ProfilingImpl& Profiling::Require(std::unique_ptr<ProfilingImpl>& impl, const char* what) {
    if (!impl) throw Exception(2000, "Profiling has no %1 back-end in mode %2!", what, std::to_string(mode));
    return *impl;
}

void Profiling::ReadString(const String& name, String& out) {
    if (mode == ModeBoth || mode == ModeUser) Require(userImpl, "user").ReadString(name, out);
    else if (mode == ModeMachine) Require(machineImpl, "machine").ReadString(name, out);
}

Topic* Profiling::OpenTopic(const String& name) {
    if (mode == ModeUser) return Require(userImpl, "user").OpenTopic(name);
    return Require(machineImpl, "machine").OpenTopic(name);
}

}  // namespace mvb
