// A first look at the runtime binding: calls a few runtime operations
// through their call-through functions and prints what came back. With the
// simulated runtime on the library search path it shows the runtime's own
// last-error store at work; without a runtime it shows the binding's codes
// (128: no runtime; TzxGetLastError 209: no extended runtime).
#include <cstdio>

#include "runtime/calls.h"
#include "runtime/modules.h"

namespace {

void Show(const char* call, tzrt::u32 result) { std::printf("%-26s -> %u (0x%08X)\n", call, result, result); }

}  // namespace

int main() {
    Show("TzbGetLastError()", TzbGetLastError());
    Show("TzbSetLastError(42)", TzbSetLastError(42));
    Show("TzbGetLastError()", TzbGetLastError());
    Show("TzbGetVersion2(0)", TzbGetVersion2(0));
    Show("TzbGetVersion3(0)", TzbGetVersion3(0));
    Show("TzbClose2(1)", TzbClose2(1));
    Show("TzmQueryNetServer(0, 0, 0)", TzmQueryNetServer(0, 0, nullptr, 0));
    Show("TzxSetLastError(7)", TzxSetLastError(7));
    Show("TzxGetLastError()", TzxGetLastError());
    tzrt::DestroyRuntimeModules();
    return 0;
}
