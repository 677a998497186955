// The runtime module objects: one per runtime DLL reference, each holding
// its loader and the cache of resolved entries.
//
// CCallTzModule     "TzWin64.dll", entries by ordinal 0 to 72.
// CCallTzSvrMgr     a second reference to "TzWin64.dll", the three network
//                   monitoring entries by name (ids 304, 305, 306).
// CCallTzExtModule  the extended runtime "TzExt64" (loaded as TzExt64.dll),
//                   entries by name (ids 0 to 7).
//
// A resolved entry stays cached until Unload. The cached path is one atomic
// read of a slot; resolving, loading and unloading run under the object's
// mutex, so threads that race on a first use load the library once and
// all see the same entry.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "runtime/dll_loader.h"

namespace tzrt {

using Entry = mvb::DllLoader::Entry;

// Codes kept in lastError and reported by TzbGetLastError.
constexpr std::uint32_t kNoRuntime = 128;     // the runtime DLL cannot be loaded
constexpr std::uint32_t kEntryMissing = 9;    // the DLL lacks the entry
constexpr std::uint32_t kNoExtRuntime = 209;  // TzxGetLastError without the extended runtime

}  // namespace tzrt

class CCallTzModule {
public:
    static constexpr int kEntryCount = 73;  // ordinals 0 to 72

    CCallTzModule();
    CCallTzModule(const CCallTzModule&) = delete;
    CCallTzModule& operator=(const CCallTzModule&) = delete;
    virtual ~CCallTzModule();

    // Frees a held library, then loads the path as given.
    virtual bool LoadFrom(const char* path);
    // True when a library is held; otherwise loads "TzWin64.dll".
    virtual bool Load();
    // Frees a held library and forgets every cached entry.
    virtual void Unload();
    // The entry of an ordinal (0 to 72; null for others), from the cache or
    // resolved now. Records 128 when the DLL cannot be loaded, 9 when it
    // lacks the entry, 0 when it was resolved now; a cached entry leaves
    // the record alone.
    virtual tzrt::Entry GetEntry(int ordinal);

    std::uint32_t LastError() const { return lastError.load(std::memory_order_relaxed); }

protected:
    // Looks the entry up in the held library, caches it in slot and sets
    // lastError to 0; sets lastError to 9 when there is none. Run under
    // the mutex with a library held.
    tzrt::Entry Resolve(std::atomic<tzrt::Entry>& slot, tzrt::Entry found);
    static tzrt::Entry Cached(const std::atomic<tzrt::Entry>& slot) {
        return slot.load(std::memory_order_acquire);
    }
    static void Clear(std::atomic<tzrt::Entry>* slots, int count);

    std::atomic<std::uint32_t> lastError{0};
    std::unique_ptr<std::atomic<tzrt::Entry>[]> entries;
    mvb::DllLoader loader;
    // Guards loader and the filling and clearing of every cache slot.
    std::recursive_mutex mutex;
};

class CCallTzSvrMgr : public CCallTzModule {
public:
    static constexpr int kFirstNamedId = 304;
    static constexpr int kNamedCount = 3;

    CCallTzSvrMgr();
    ~CCallTzSvrMgr() override;

    // The entry of id 304 "TzmQueryNetServer", 305 "TzmQueryNetCluster" or
    // 306 "TzmQueryNetUser"; null for other ids. A DLL that cannot be
    // loaded leaves lastError alone; a missing name records 9.
    tzrt::Entry GetNamedEntry(int id);
    // Also forgets the named entries.
    void Unload() override;

private:
    std::unique_ptr<std::atomic<tzrt::Entry>[]> namedEntries;
};

class CCallTzExtModule : public CCallTzModule {
public:
    static constexpr int kExtCount = 8;

    CCallTzExtModule();
    ~CCallTzExtModule() override;

    // True when a library is held; otherwise loads TzExt64.dll.
    bool Load() override;
    // Also forgets the extended entries.
    void Unload() override;
    // The entry of id 1 "TzxGetLastError" or 4 "TzxSetLastError"; the other
    // ids name no entry. Null for a negative id or when the DLL cannot be
    // loaded (lastError untouched); a missing entry records 9.
    tzrt::Entry GetEntry(int id) override;

private:
    std::unique_ptr<std::atomic<tzrt::Entry>[]> extEntries;
};

// The process-wide instances, each created on its first call.
CCallTzModule* TheRuntimeModule();
CCallTzSvrMgr* TheServerManager();
CCallTzExtModule* TheExtModule();

namespace tzrt {

// Destroys the instances in the order the library's unload needs:
// CCallTzModule, CCallTzExtModule, CCallTzSvrMgr; each destruction gives
// back the DLL reference its loader holds. A second call does nothing (an
// accessor called after it creates a fresh instance).
void DestroyRuntimeModules();

}  // namespace tzrt

using tzrt::DestroyRuntimeModules;
