// Buffers handed out: array elements, string characters and critical
// regions. Each is a copy with guard bytes behind it; a released one is
// kept a while (its memory not reused), so that a second release is told
// from a pointer the host never gave.
#include <algorithm>
#include <cstring>

#include "host_state.h"

namespace jnihost {
namespace {

constexpr std::size_t kKeptReleased = 1024;

}  // namespace

Held* HostState::HandOut(ThreadState& thread, const char* getter, HeldKind kind, char type, Object* object,
                         const void* bytes, std::size_t size) {
    auto h = std::make_unique<Held>();
    h->kind = kind;
    h->type = type;
    h->object = object;
    h->thread = &thread;
    h->nativeDepth = thread.nativeDepth;
    h->getter = getter;
    h->size = size;
    h->storage.assign(size + kGuardSize, kGuardByte);
    if (size != 0) std::memcpy(h->storage.data(), bytes, size);
    held.push_back(std::move(h));
    return held.back().get();
}

Held* HostState::TakeBack(ThreadState&, const char* function, const void* pointer, Object* object) {
    auto found = std::find_if(held.begin(), held.end(),
                              [&](const std::unique_ptr<Held>& h) { return h->storage.data() == pointer; });
    if (found == held.end()) {
        const bool before = std::any_of(released.begin(), released.end(), [&](const std::unique_ptr<Held>& h) {
            return h->storage.data() == pointer;
        });
        Breach(function, pointer != nullptr && before ? rule::kReleasedTwice : rule::kNotHandedOut);
        return nullptr;
    }
    Held* h = found->get();
    if (h->object != object) {
        Breach(function, rule::kReleasedWithOther);
        return nullptr;
    }
    for (std::size_t i = 0; i < kGuardSize; ++i)
        if (h->storage[h->size + i] != kGuardByte) {
            Breach(function, rule::kWrittenPastEnd);
            break;
        }
    return h;
}

void HostState::Finish(Held* h) {
    auto found = std::find_if(held.begin(), held.end(), [&](const std::unique_ptr<Held>& p) { return p.get() == h; });
    if (found == held.end()) return;
    (*found)->released = true;
    released.push_back(std::move(*found));
    held.erase(found);
    if (released.size() > kKeptReleased) released.pop_front();
}

}  // namespace jnihost
