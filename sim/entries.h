// Inside the simulated runtime: the entry numbers and the way an entry
// hands its call to the probe and the virtual key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace tzsim {

using u32 = std::uint32_t;

// Entry numbers of TzWin64.dll (the ordinal, or the monitoring id).
enum : u32 {
    kTzbGetLastError = 20,
    kTzbIsComplete = 31,
    kTzbGetVersion2 = 33,
    kTzbOpen2 = 34,
    kTzbClose2 = 35,
    kTzbListPort2 = 38,
    kTzbListBox2 = 39,
    kTzbQueryPort2 = 42,
    kTzbQueryStatus2 = 43,
    kTzbQueryEntry2 = 47,
    kTzbEnumPorts2 = 48,
    kTzbSetPort2 = 49,
    kTzbQuerySystem2 = 50,
    kTzbEnumServers2 = 52,
    kTzbControlSystem2 = 54,
    kTzbSetLastError = 56,
    kTzbAllocMem = 57,
    kTzbFreeMem = 58,
    kTzbWriteMem = 59,
    kTzbReadMem = 60,
    kTzbQueryInfo2 = 61,
    kTzbGetVersion3 = 72,
    kTzmQueryNetServer = 304,
    kTzmQueryNetCluster = 305,
    kTzmQueryNetUser = 306,
};

// The entries of TzWin64.dll that the virtual keys answer, by their names in
// the runtime (the last-error entries are not among them: they report the
// others' failures). A key file's [Faults] and the control name them so;
// the slot of an entry (its place here) numbers its fault rules and counts.
struct EntryName {
    const char* name;
    u32 entry;
};
inline constexpr EntryName kEntryNames[] = {
    {"TzbIsComplete", kTzbIsComplete},         {"TzbGetVersion2", kTzbGetVersion2},
    {"TzbOpen2", kTzbOpen2},                   {"TzbClose2", kTzbClose2},
    {"TzbListPort2", kTzbListPort2},           {"TzbListBox2", kTzbListBox2},
    {"TzbQueryPort2", kTzbQueryPort2},         {"TzbQueryStatus2", kTzbQueryStatus2},
    {"TzbQueryEntry2", kTzbQueryEntry2},       {"TzbEnumPorts2", kTzbEnumPorts2},
    {"TzbSetPort2", kTzbSetPort2},             {"TzbQuerySystem2", kTzbQuerySystem2},
    {"TzbEnumServers2", kTzbEnumServers2},     {"TzbControlSystem2", kTzbControlSystem2},
    {"TzbAllocMem", kTzbAllocMem},             {"TzbFreeMem", kTzbFreeMem},
    {"TzbWriteMem", kTzbWriteMem},             {"TzbReadMem", kTzbReadMem},
    {"TzbQueryInfo2", kTzbQueryInfo2},         {"TzbGetVersion3", kTzbGetVersion3},
    {"TzmQueryNetServer", kTzmQueryNetServer}, {"TzmQueryNetCluster", kTzmQueryNetCluster},
    {"TzmQueryNetUser", kTzmQueryNetUser},
};
inline constexpr std::size_t kEntrySlots = sizeof kEntryNames / sizeof kEntryNames[0];
// The slot of an entry number, or -1 for one the virtual keys do not answer.
inline int SlotOf(u32 entry) {
    struct Table {
        signed char slot[kTzmQueryNetUser + 1];
        constexpr Table() : slot() {
            for (u32 e = 0; e <= kTzmQueryNetUser; ++e) slot[e] = -1;
            for (std::size_t i = 0; i < kEntrySlots; ++i) slot[kEntryNames[i].entry] = static_cast<signed char>(i);
        }
    };
    static constexpr Table table;
    return entry <= kTzmQueryNetUser ? table.slot[entry] : -1;
}

// Entry numbers of TzExt64.dll.
enum : u32 {
    kTzxGetLastError = 1,
    kTzxSetLastError = 4,
};

// One argument of a call as the probe sees it.
struct Param {
    enum Kind { Value, Text, In, InOut };
    std::uint64_t value;  // the 32-bit value, or the pointer's address
    Kind kind;
    u32 size;  // In, InOut: the bytes the buffer holds
};

inline Param Value(u32 v) { return {v, Param::Value, 0}; }
inline Param Address(const void* pointer) { return {reinterpret_cast<std::uintptr_t>(pointer), Param::Value, 0}; }
inline Param Text(const void* text) { return {reinterpret_cast<std::uintptr_t>(text), Param::Text, 0}; }
inline Param In(const void* buffer, u32 size) { return {reinterpret_cast<std::uintptr_t>(buffer), Param::In, size}; }
inline Param InOut(void* buffer, u32 size) { return {reinterpret_cast<std::uintptr_t>(buffer), Param::InOut, size}; }

// Records the call, writes the programmed bytes into its buffers and
// returns the programmed result, or else the virtual key's answer.
u32 Run(u32 entry, std::initializer_list<Param> params);
// From now on the probe records every call (its first reset or program
// says a test drives the runtime); before, calls cost nothing of the probe.
void UseProbe();

}  // namespace tzsim
