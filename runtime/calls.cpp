#include "runtime/calls.h"

#include "runtime/modules.h"

namespace {

using tzrt::u32;

// Calls an entry with its real signature; a null entry gives 0 (or the
// given fallback) without calling anything.
template <typename... Args>
u32 Call(tzrt::Entry entry, u32 fallback, Args... args) {
    if (entry == nullptr) return fallback;
    return reinterpret_cast<u32 (*)(Args...)>(entry)(args...);
}

template <typename... Args>
u32 CallOrdinal(int ordinal, Args... args) {
    return Call(TheRuntimeModule()->GetEntry(ordinal), 0, args...);
}

template <typename... Args>
u32 CallNamed(int id, Args... args) {
    return Call(TheServerManager()->GetNamedEntry(id), 0, args...);
}

constexpr int kGetLastError = 20;
constexpr int kTzxGetLastError = 1;
constexpr int kTzxSetLastError = 4;

}  // namespace

u32 TzbGetLastError() {
    CCallTzModule* module = TheRuntimeModule();
    if (const u32 own = module->LastError()) return own;
    return Call(module->GetEntry(kGetLastError), tzrt::kNoRuntime);
}

u32 TzbIsComplete(u32 a1, void* a2) { return CallOrdinal(31, a1, a2); }
u32 TzbGetVersion2(u32 a1) { return CallOrdinal(33, a1); }
u32 TzbOpen2(u32 a1, u32 a2, void* text, u32 a4, u32 a5, void* openEntry) {
    return CallOrdinal(34, a1, a2, text, a4, a5, openEntry);
}
u32 TzbClose2(u32 a1) { return CallOrdinal(35, a1); }
u32 TzbListPort2(u32 a1, u32 a2, void* a3, void* a4, u32 a5) { return CallOrdinal(38, a1, a2, a3, a4, a5); }
u32 TzbListBox2(u32 a1, u32 a2, void* a3, void* a4, void* a5, u32 a6) {
    return CallOrdinal(39, a1, a2, a3, a4, a5, a6);
}
u32 TzbQueryPort2(u32 a1, u32 a2, void* a3, void* a4, u32 a5) { return CallOrdinal(42, a1, a2, a3, a4, a5); }
u32 TzbQueryStatus2(u32 a1, u32 a2, void* a3, u32 a4) { return CallOrdinal(43, a1, a2, a3, a4); }
u32 TzbQueryEntry2(u32 a1, u32 a2, void* a3, u32 a4) { return CallOrdinal(47, a1, a2, a3, a4); }
u32 TzbEnumPorts2(u32 a1, u32 a2, void* a3, u32 a4) { return CallOrdinal(48, a1, a2, a3, a4); }
u32 TzbSetPort2(u32 a1, u32 a2, void* a3, void* a4, u32 a5) { return CallOrdinal(49, a1, a2, a3, a4, a5); }
u32 TzbQuerySystem2(u32 a1, u32 a2, void* a3, u32 a4) { return CallOrdinal(50, a1, a2, a3, a4); }
u32 TzbEnumServers2(u32 a1, void* a2, u32 a3) { return CallOrdinal(52, a1, a2, a3); }
u32 TzbControlSystem2(u32 a1, u32 a2, void* a3, u32 a4) { return CallOrdinal(54, a1, a2, a3, a4); }
u32 TzbSetLastError(u32 a1) { return CallOrdinal(56, a1); }
u32 TzbAllocMem(u32 a1, u32 a2) { return CallOrdinal(57, a1, a2); }
u32 TzbFreeMem(u32 a1) { return CallOrdinal(58, a1); }
u32 TzbWriteMem(u32 a1, void* a2, u32 a3) { return CallOrdinal(59, a1, a2, a3); }
u32 TzbReadMem(u32 a1, void* a2, u32 a3) { return CallOrdinal(60, a1, a2, a3); }
u32 TzbQueryInfo2(u32 a1, u32 a2, void* a3, u32 a4) { return CallOrdinal(61, a1, a2, a3, a4); }
u32 TzbGetVersion3(u32 a1) { return CallOrdinal(72, a1); }

u32 TzmQueryNetServer(u32 a1, u32 a2, void* a3, u32 a4) { return CallNamed(304, a1, a2, a3, a4); }
u32 TzmQueryNetCluster(u32 a1, u32 a2, u32 a3, void* a4, u32 a5) { return CallNamed(305, a1, a2, a3, a4, a5); }
u32 TzmQueryNetUser(u32 a1, u32 a2, u32 a3, u32 a4, void* a5, u32 a6) {
    return CallNamed(306, a1, a2, a3, a4, a5, a6);
}

u32 TzxGetLastError() { return Call(TheExtModule()->GetEntry(kTzxGetLastError), tzrt::kNoExtRuntime); }
u32 TzxSetLastError(u32 a1) { return Call(TheExtModule()->GetEntry(kTzxSetLastError), 0, a1); }
