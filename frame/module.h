// The module object of the JNI library: built first during the library's
// static initialisation, driven by the library's entry point, destroyed last.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "base/module.h"

class TezralJniModule : public mvb::Module {
public:
    // Pairs of 32-bit runtime handles; nothing in the library inserts any.
    using HandleRegistry = std::map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>>;

    // Module id "MV", module name "tezraljni"; no registry yet.
    TezralJniModule();
    // The registry is released by Exit, not here.
    ~TezralJniModule() override;

    // Creates the empty registry; true. The auto-initialisation list has
    // already been initialised by the entry point at this moment.
    bool Init() override;
    // Frees the registry; false if there is none. The auto-initialised
    // objects and singletons outlive the process detach: the unload guard
    // (frame/unload.cpp) releases them when the library is unloaded or the
    // process ends, after the runtime module objects.
    bool Exit() override;

    const HandleRegistry* Registry() const { return handleRegistry; }

private:
    HandleRegistry* handleRegistry = nullptr;
};

// This library's module object.
extern TezralJniModule TheJniModule;

// The body of the library's entry point: forwards one loader notification to
// TheJniModule. An out-of-memory failure fails the notification (false).
bool ForwardLoaderNotification(void* instance, std::uint32_t reason, void* reserved);
