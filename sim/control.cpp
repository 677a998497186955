// The control face (sim/control.h): a test changing the machine of the
// virtual keys while its program runs. No C++ exception crosses an export.
#include "sim/control.h"

#include <cstring>
#include <string>

#include "sim/keys/call.h"

namespace {

using namespace tzsim;
using namespace tzsim::keys;

void PutMessage(const std::string& text, char* message, uint32_t size) {
    if (message == nullptr || size == 0) return;
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
}

// The index of the box or server of that name, or -1.
template <typename List>
std::ptrdiff_t IndexOf(const List& list, const char* name) {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

template <typename Body>
int32_t Guarded(Body body) {
    try {
        return body();
    } catch (...) {
        return 0;
    }
}

}  // namespace

extern "C" {

int32_t TzSimControlLoad(const char* path, char* message, uint32_t size) {
    return Guarded([&] {
        std::string reason;
        if (path == nullptr) {
            PutMessage("no key file named", message, size);
            return 0;
        }
        const bool ok = LoadControlled(path, reason);
        if (!ok) PutMessage(reason, message, size);
        return ok ? 1 : 0;
    });
}

int32_t TzSimControlFault(const char* rule, char* message, uint32_t size) {
    return Guarded([&] {
        KeyFault fault;
        std::string reason;
        if (!ParseFaultRule(rule != nullptr ? rule : "", fault, reason)) {
            PutMessage(reason, message, size);
            return 0;
        }
        Machine& m = ControlledMachine();
        std::lock_guard<std::mutex> lock(m.mutex);
        m.AddRule(fault);
        return 1;
    });
}

int32_t TzSimControlPull(const char* box, int32_t pulled) {
    return Guarded([&] {
        Machine& m = ControlledMachine();
        const std::ptrdiff_t b = IndexOf(m.keys.boxes, box);
        if (b < 0) return 0;
        m.pulled[static_cast<std::size_t>(b)].store(pulled != 0, std::memory_order_relaxed);
        return 1;
    });
}

int32_t TzSimControlDown(const char* server, int32_t down) {
    return Guarded([&] {
        Machine& m = ControlledMachine();
        const std::ptrdiff_t s = IndexOf(m.keys.servers, server);
        if (s < 0) return 0;
        m.down[static_cast<std::size_t>(s)].store(down != 0, std::memory_order_relaxed);
        return 1;
    });
}

void TzSimControlReset(void) {
    Guarded([&] {
        Machine& m = ControlledMachine();
        {
            std::lock_guard<std::mutex> lock(m.mutex);
            m.Reset();
        }
        Key().ForgetErrors();
        return 1;
    });
}

int32_t TzSimControlCalls(const char* entry, uint32_t* count) {
    return Guarded([&] {
        if (entry == nullptr) return 0;
        for (std::size_t slot = 0; slot < kEntrySlots; ++slot) {
            if (std::strcmp(entry, kEntryNames[slot].name) != 0) continue;
            Machine& m = ControlledMachine();
            if (count != nullptr) *count = m.counts[slot].load(std::memory_order_relaxed);
            return 1;
        }
        return 0;
    });
}

}  // extern "C"
