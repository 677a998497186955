// Faults and events of a machine: counting the calls of each entry, the
// fault rules that make an entry fail, and the events that pull a box or
// stop a server after so many calls (a key file's [Faults], or a test's
// control). A call of an untracked machine never comes here; a tracked one
// pays an atomic count of its entry (and one of all calls when the machine
// has events) and the rules of its own entry.
#include "sim/keys/call.h"

namespace tzsim::keys {

u32 Machine::Track(u32 entry) {
    const int slot = SlotOf(entry);
    if (slot < 0) return 0;
    // The count of all calls serves the events alone.
    const u32 call = keys.events.empty() ? 0 : calls.fetch_add(1, std::memory_order_relaxed) + 1;
    if (nextEvent.load(std::memory_order_acquire) < keys.events.size()) {
        std::lock_guard<std::mutex> lock(mutex);
        std::size_t next = nextEvent.load(std::memory_order_relaxed);
        for (; next < keys.events.size() && keys.events[next].after < call; ++next) {
            const KeyEvent& event = keys.events[next];
            (event.kind == KeyEvent::Pull ? pulled : down)[event.target].store(true, std::memory_order_relaxed);
        }
        nextEvent.store(next, std::memory_order_release);
    }
    const u32 count = counts[slot].fetch_add(1, std::memory_order_relaxed) + 1;
    if (const RuleList* list = rules[slot].load(std::memory_order_acquire))
        for (const KeyFault& fault : *list)
            if (fault.Applies(count)) return fault.error;
    return 0;
}

void Machine::AddRule(const KeyFault& fault) {
    const int slot = SlotOf(fault.entry);
    if (slot < 0) return;
    const RuleList* old = rules[slot].load(std::memory_order_acquire);
    auto list = std::make_unique<RuleList>(old != nullptr ? *old : RuleList());
    list->push_back(fault);
    rules[slot].store(list.get(), std::memory_order_release);
    ruleLists.push_back(std::move(list));
    tracked.store(true, std::memory_order_release);
}

void Machine::Reset() {
    Close();
    for (auto& rule : rules) rule.store(nullptr, std::memory_order_release);
    for (const KeyFault& fault : keys.faults) AddRule(fault);
    if (!keys.events.empty()) tracked.store(true, std::memory_order_release);
    for (std::size_t b = 0; b < keys.boxes.size(); ++b) pulled[b].store(false, std::memory_order_relaxed);
    for (std::size_t s = 0; s < keys.servers.size(); ++s) down[s].store(false, std::memory_order_relaxed);
    nextEvent.store(0, std::memory_order_release);
    for (auto& count : counts) count.store(0, std::memory_order_relaxed);
    calls.store(0, std::memory_order_relaxed);
}

}  // namespace tzsim::keys
