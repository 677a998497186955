/*
 * Keeps the holders in a heap-allocated list guarded by one mutex; teardown detaches the whole
 * list and deletes its holders from the back.
 */
#include "base/singleton.h"

#include <mutex>
#include <vector>

namespace mvb {

namespace {
std::vector<Singleton*>* singletonRegistry = nullptr;
// Singletons may be created lazily on any thread.
std::mutex registryMutex;
}  // namespace

Singleton::Singleton() {
    std::lock_guard<std::mutex> lock(registryMutex);
    if (singletonRegistry == nullptr) singletonRegistry = new std::vector<Singleton*>;
    singletonRegistry->push_back(this);
}

std::size_t SingletonCount() {
    std::lock_guard<std::mutex> lock(registryMutex);
    return singletonRegistry == nullptr ? 0 : singletonRegistry->size();
}

void TearDownSingletons() {
    std::vector<Singleton*>* registry;
    {
        // Only the detaching is locked: the mutex is not recursive, and a holder's destructor may
        // count or create singletons, which then go to a fresh list.
        std::lock_guard<std::mutex> lock(registryMutex);
        registry = singletonRegistry;
        singletonRegistry = nullptr;
    }
    if (registry == nullptr) return;
    for (auto it = registry->rbegin(); it != registry->rend(); ++it) delete *it;
    delete registry;
}

}  // namespace mvb
