// Inside the simulated runtime: the entry numbers and the way an entry
// hands its call to the probe and the virtual key.
#pragma once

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
