#include "runtime/modules.h"

namespace {

using tzrt::Entry;

constexpr const char* kMainRuntime = "TzWin64.dll";
constexpr const char* kExtRuntime = "TzExt64";  // loaded with the "dll" extension

constexpr const char* kNamedEntries[CCallTzSvrMgr::kNamedCount] = {
    "TzmQueryNetServer",   // 304
    "TzmQueryNetCluster",  // 305
    "TzmQueryNetUser",     // 306
};

constexpr const char* kExtEntries[CCallTzExtModule::kExtCount] = {
    "", "TzxGetLastError", "", "", "TzxSetLastError", "", "", "",
};

std::unique_ptr<std::atomic<Entry>[]> EmptyTable(int count) {
    auto table = std::make_unique<std::atomic<Entry>[]>(count);
    for (int i = 0; i < count; ++i) table[i].store(nullptr, std::memory_order_relaxed);
    return table;
}

// One process-wide instance, published with a compare-and-swap: a thread
// that loses the race to create it deletes its own copy (construction
// loads nothing) and takes the winner's.
template <typename T>
class Instance {
public:
    T* Get() {
        T* current = object.load(std::memory_order_acquire);
        if (current != nullptr) return current;
        T* created = new T;
        if (object.compare_exchange_strong(current, created, std::memory_order_acq_rel, std::memory_order_acquire))
            return created;
        delete created;
        return current;
    }
    void Destroy() { delete object.exchange(nullptr, std::memory_order_acq_rel); }

private:
    std::atomic<T*> object{nullptr};
};

Instance<CCallTzModule> runtimeModule;
Instance<CCallTzSvrMgr> serverManager;
Instance<CCallTzExtModule> extModule;

}  // namespace

CCallTzModule::CCallTzModule() : entries(EmptyTable(kEntryCount)) {}

CCallTzModule::~CCallTzModule() { CCallTzModule::Unload(); }

bool CCallTzModule::LoadFrom(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (loader.IsLoaded()) Unload();
    return loader.Load(path, false);
}

bool CCallTzModule::Load() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (loader.IsLoaded()) return true;
    return loader.Load(kMainRuntime, false);
}

void CCallTzModule::Unload() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!loader.IsLoaded()) return;
    loader.Unload();
    Clear(entries.get(), kEntryCount);
}

Entry CCallTzModule::GetEntry(int ordinal) {
    if (ordinal < 0 || ordinal >= kEntryCount) {
        lastError = tzrt::kEntryMissing;
        return nullptr;
    }
    std::atomic<Entry>& slot = entries[ordinal];
    if (Entry cached = Cached(slot)) return cached;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (Entry cached = Cached(slot)) return cached;  // filled by a thread that raced us here
    if (!Load()) {
        lastError = tzrt::kNoRuntime;
        return nullptr;
    }
    return Resolve(slot, loader.EntryByOrdinal(static_cast<std::uint32_t>(ordinal)));
}

Entry CCallTzModule::Resolve(std::atomic<Entry>& slot, Entry found) {
    if (found == nullptr) {
        lastError = tzrt::kEntryMissing;
        return nullptr;
    }
    slot.store(found, std::memory_order_release);
    lastError = 0;
    return found;
}

void CCallTzModule::Clear(std::atomic<Entry>* slots, int count) {
    for (int i = 0; i < count; ++i) slots[i].store(nullptr, std::memory_order_release);
}

CCallTzSvrMgr::CCallTzSvrMgr() : namedEntries(EmptyTable(kNamedCount)) {}

CCallTzSvrMgr::~CCallTzSvrMgr() { CCallTzSvrMgr::Unload(); }

void CCallTzSvrMgr::Unload() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!loader.IsLoaded()) return;
    CCallTzModule::Unload();
    Clear(namedEntries.get(), kNamedCount);
}

Entry CCallTzSvrMgr::GetNamedEntry(int id) {
    const int index = id - kFirstNamedId;
    if (index < 0 || index >= kNamedCount) return nullptr;
    std::atomic<Entry>& slot = namedEntries[index];
    if (Entry cached = Cached(slot)) return cached;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (Entry cached = Cached(slot)) return cached;
    if (!Load()) return nullptr;
    return Resolve(slot, loader.EntryByName(kNamedEntries[index]));
}

CCallTzExtModule::CCallTzExtModule() : extEntries(EmptyTable(kExtCount)) {}

CCallTzExtModule::~CCallTzExtModule() { CCallTzExtModule::Unload(); }

bool CCallTzExtModule::Load() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (loader.IsLoaded()) return true;
    return loader.Load(kExtRuntime, true);
}

void CCallTzExtModule::Unload() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!loader.IsLoaded()) return;
    CCallTzModule::Unload();
    Clear(extEntries.get(), kExtCount);
}

Entry CCallTzExtModule::GetEntry(int id) {
    if (id < 0) return nullptr;
    if (id >= kExtCount) {
        // Looked up as the empty name, which no library exports; there is
        // no cache slot for it.
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!Load()) return nullptr;
        lastError = tzrt::kEntryMissing;
        return nullptr;
    }
    std::atomic<Entry>& slot = extEntries[id];
    if (Entry cached = Cached(slot)) return cached;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (Entry cached = Cached(slot)) return cached;
    if (!Load()) return nullptr;
    return Resolve(slot, loader.EntryByName(kExtEntries[id]));
}

CCallTzModule* TheRuntimeModule() { return runtimeModule.Get(); }
CCallTzSvrMgr* TheServerManager() { return serverManager.Get(); }
CCallTzExtModule* TheExtModule() { return extModule.Get(); }

namespace tzrt {

void DestroyRuntimeModules() {
    runtimeModule.Destroy();
    extModule.Destroy();
    serverManager.Destroy();
}

}  // namespace tzrt
