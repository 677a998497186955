// The facade of the configuration store: up to two back-ends of one kind,
// one for the user scope and one for the machine scope, and the mode that
// decides which of them an operation reaches.
#pragma once

#include <cstdint>
#include <memory>

#include "profiling/profiling_impl.h"

namespace mvb {

// The back-end CreateProfilingImpl makes for a kind. There is no kind 1.
enum ProfilingKind : std::uint32_t {
    KindWinIni = 0,
    KindRegistryUser = 2,
    KindRegistryMachine = 3,
    KindIniMemBuff = 4,
    KindIni = 5,
    KindRegistry32 = 6,  // like 2, in the 32-bit registry view
};

// 1 both scopes, 2 machine scope only, 3 user scope only; 0 none.
enum ProfilingMode : std::uint32_t { ModeNone = 0, ModeBoth = 1, ModeMachine = 2, ModeUser = 3 };

bool IsRegistryKind(std::uint32_t kind);

// A new back-end of the kind; any other kind throws 1000 "Invalid profiling
// mode!". Off Windows the registry kinds throw 1000 as well: there is no
// registry there.
std::unique_ptr<ProfilingImpl> CreateProfilingImpl(std::uint32_t kind);

class Profiling {
public:
    Profiling() = default;
    Profiling(const Profiling&) = delete;
    Profiling& operator=(const Profiling&) = delete;
    // Deletes both back-ends and forgets DefaultProfiling if it is this one.
    virtual ~Profiling();

    // Mode 3 opens the topic in the user back-end, every other mode in the
    // machine back-end. Without that back-end it throws 2000.
    virtual Topic* OpenTopic(const String& name);

    // Selects the mode, creating (kind) and scoping the back-ends it needs.
    void SetMode(std::uint32_t newMode);
    // To the user back-end, then the machine back-end, as the mode says.
    void SetTopic(const String& name);
    void SetApplication(const String& name);
    void SetProduct(const String& name);
    // 0 "CurrentVersion", 1 the text of the last SetVersion, 2 no version
    // level; other values change nothing.
    void SetVersionMode(std::uint32_t n);
    // From the user back-end in modes 1 and 3, the machine back-end in mode
    // 2; no mode leaves out as it was. Without the back-end it throws 2000.
    void ReadString(const String& name, String& out);

    std::unique_ptr<ProfilingImpl> userImpl;
    std::unique_ptr<ProfilingImpl> machineImpl;
    std::uint32_t kind = KindWinIni;
    std::uint32_t mode = ModeNone;

private:
    // The back-ends the mode addresses, user first.
    template <typename F>
    void ForEachTarget(F f);
    ProfilingImpl& Require(std::unique_ptr<ProfilingImpl>& impl, const char* what);
};

// The process-wide default facade; null until someone sets it.
Profiling*& DefaultProfiling();

}  // namespace mvb
