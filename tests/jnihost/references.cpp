#include "references.h"

namespace jnihost {
namespace {

// A handle: generation in the high 32 bits, slot index in bits 2..31, kind
// in bits 0..1; never 0, since kinds start at 1.
std::uintptr_t Pack(std::uint32_t index, std::uint32_t generation, RefKind kind) {
    return (static_cast<std::uintptr_t>(generation) << 32) | (static_cast<std::uintptr_t>(index) << 2) |
           static_cast<std::uintptr_t>(kind);
}

// Freed slots wait this many frees before they are used again.
constexpr std::size_t kQuarantine = 4096;

}  // namespace

std::uint32_t References::IndexOf(jobject ref) {
    return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(ref) >> 2) & 0x3fffffffu);
}

jobject References::Make(RefKind kind, Object* object, const ThreadState* owner) {
    std::uint32_t index;
    if (freeSlots.size() > kQuarantine) {
        index = freeSlots.front();
        freeSlots.pop_front();
        ++slots[index].generation;
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    RefSlot& slot = slots[index];
    slot.object = object;
    slot.kind = kind;
    slot.alive = true;
    slot.death = Death::None;
    slot.owner = kind == RefKind::Local ? owner : nullptr;
    return reinterpret_cast<jobject>(Pack(index, slot.generation, kind));
}

RefKind References::KindOf(jobject ref) { return static_cast<RefKind>(reinterpret_cast<std::uintptr_t>(ref) & 3u); }

Resolved References::Resolve(jobject ref, const ThreadState* thread, Object*& object) const {
    object = nullptr;
    if (ref == nullptr) return Resolved::Null;
    const auto bits = reinterpret_cast<std::uintptr_t>(ref);
    const std::uint32_t index = IndexOf(ref);
    const auto generation = static_cast<std::uint32_t>(bits >> 32);
    const RefKind kind = KindOf(ref);
    if ((bits & 3u) == 0 || index >= slots.size()) return Resolved::Invalid;
    const RefSlot& slot = slots[index];
    if (slot.generation != generation || slot.kind != kind) return Resolved::Invalid;
    if (!slot.alive) {
        switch (slot.death) {
        case Death::Deleted:
            return Resolved::Deleted;
        case Death::FrameEnded:
        case Death::Detached:
            return Resolved::FrameEnded;
        case Death::None:
            break;
        }
        return Resolved::Invalid;
    }
    if (kind == RefKind::Local && slot.owner != thread) return Resolved::OtherThread;
    object = slot.object;
    return Resolved::Ok;
}

void References::Free(jobject ref, Death death) {
    const std::uint32_t index = IndexOf(ref);
    RefSlot& slot = slots[index];
    slot.alive = false;
    slot.death = death;
    slot.object = nullptr;
    freeSlots.push_back(index);
}

std::vector<const RefSlot*> References::Alive(RefKind kind) const {
    std::vector<const RefSlot*> alive;
    for (const RefSlot& slot : slots)
        if (slot.alive && slot.kind == kind) alive.push_back(&slot);
    return alive;
}

}  // namespace jnihost
