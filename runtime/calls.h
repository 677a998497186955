// Call-through functions of the hardware-key runtime.
//
// Each function stands for the runtime entry of the same name. It asks the
// process-wide module object for the entry (loading the runtime DLL on
// first need and caching the entry), calls it with the arguments unchanged
// and returns its 32-bit result. When the DLL or the entry cannot be had it
// returns 0 (TzxGetLastError: 209) without calling anything; the reason is
// kept for TzbGetLastError (128: no runtime, 9: entry missing).
//
// "u32" arguments are passed as 32-bit values, pointers unchanged.
#pragma once

#include <cstdint>

namespace tzrt {
using u32 = std::uint32_t;
}

// Main runtime ("TzWin64.dll"), entries by ordinal.
tzrt::u32 TzbGetLastError();                                                         // 20
tzrt::u32 TzbIsComplete(tzrt::u32, void*);                                           // 31
tzrt::u32 TzbGetVersion2(tzrt::u32);                                                 // 33
tzrt::u32 TzbOpen2(tzrt::u32, tzrt::u32, void* text, tzrt::u32, tzrt::u32, void* openEntry);  // 34
tzrt::u32 TzbClose2(tzrt::u32);                                                      // 35
tzrt::u32 TzbListPort2(tzrt::u32, tzrt::u32, void*, void*, tzrt::u32);               // 38
tzrt::u32 TzbListBox2(tzrt::u32, tzrt::u32, void*, void*, void*, tzrt::u32);         // 39
tzrt::u32 TzbQueryPort2(tzrt::u32, tzrt::u32, void*, void*, tzrt::u32);              // 42
tzrt::u32 TzbQueryStatus2(tzrt::u32, tzrt::u32, void*, tzrt::u32);                   // 43
tzrt::u32 TzbQueryEntry2(tzrt::u32, tzrt::u32, void*, tzrt::u32);                    // 47
tzrt::u32 TzbEnumPorts2(tzrt::u32, tzrt::u32, void*, tzrt::u32);                     // 48
tzrt::u32 TzbSetPort2(tzrt::u32, tzrt::u32, void*, void*, tzrt::u32);                // 49
tzrt::u32 TzbQuerySystem2(tzrt::u32, tzrt::u32, void*, tzrt::u32);                   // 50
tzrt::u32 TzbEnumServers2(tzrt::u32, void*, tzrt::u32);                              // 52
tzrt::u32 TzbControlSystem2(tzrt::u32, tzrt::u32, void*, tzrt::u32);                 // 54
tzrt::u32 TzbSetLastError(tzrt::u32);                                                // 56
tzrt::u32 TzbAllocMem(tzrt::u32, tzrt::u32);                                         // 57
tzrt::u32 TzbFreeMem(tzrt::u32);                                                     // 58
tzrt::u32 TzbWriteMem(tzrt::u32, void*, tzrt::u32);                                  // 59
tzrt::u32 TzbReadMem(tzrt::u32, void*, tzrt::u32);                                   // 60
tzrt::u32 TzbQueryInfo2(tzrt::u32, tzrt::u32, void*, tzrt::u32);                     // 61
tzrt::u32 TzbGetVersion3(tzrt::u32);                                                 // 72

// Network monitoring, same DLL, entries by name.
tzrt::u32 TzmQueryNetServer(tzrt::u32, tzrt::u32, void*, tzrt::u32);
tzrt::u32 TzmQueryNetCluster(tzrt::u32, tzrt::u32, tzrt::u32, void*, tzrt::u32);
tzrt::u32 TzmQueryNetUser(tzrt::u32, tzrt::u32, tzrt::u32, tzrt::u32, void*, tzrt::u32);

// Extended runtime (TzExt64.dll), entries by name.
tzrt::u32 TzxGetLastError();
tzrt::u32 TzxSetLastError(tzrt::u32);
