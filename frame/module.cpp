#include "frame/module.h"

#include <new>

#include "base/autoinit.h"

// Built before any other object of the library.
TezralJniModule TheJniModule MVB_INIT_PRIORITY(MVB_INIT_PRIORITY_MODULE);

TezralJniModule::TezralJniModule() : mvb::Module("MV", "tezraljni") {}

TezralJniModule::~TezralJniModule() = default;

bool TezralJniModule::Init() {
    handleRegistry = new HandleRegistry;
    return true;
}

bool TezralJniModule::Exit() {
    if (handleRegistry == nullptr) return false;
    delete handleRegistry;
    handleRegistry = nullptr;
    return true;
}

bool ForwardLoaderNotification(void* instance, std::uint32_t reason, void* reserved) {
    try {
        return TheJniModule.DllMain(instance, reason, reserved);
    } catch (const std::bad_alloc&) {
        // The loader takes this as a failed attach and does not load the library.
        return false;
    }
}
