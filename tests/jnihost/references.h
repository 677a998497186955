// References: what a native holds of the host's objects. A reference is a
// handle, never a pointer: slot index, kind and the slot's generation packed
// into the pointer-sized value. A slot freed (deleted, or its frame ended)
// keeps why it died until it is used again, which happens only after every
// other free slot was used, so a stale reference is recognised and its
// cause named.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace jnihost {

struct Object;
struct ThreadState;

enum class RefKind : std::uint8_t { Local = 1, Global = 2, WeakGlobal = 3 };

// Why a slot is no longer alive.
enum class Death : std::uint8_t { None, Deleted, FrameEnded, Detached };

struct RefSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    RefKind kind = RefKind::Local;
    bool alive = false;
    Death death = Death::None;
    const ThreadState* owner = nullptr;  // locals: the thread whose frame holds it
};

// The outcome of resolving a reference.
enum class Resolved {
    Null,        // the null reference
    Ok,          // a live reference of this thread (or a global one)
    Deleted,     // deleted by Delete*Ref
    FrameEnded,  // a local whose frame ended (popped, or its native returned)
    OtherThread, // a local of another thread
    Invalid,     // not a reference the host made, or a slot reused since
};

class References {
public:
    jobject Make(RefKind kind, Object* object, const ThreadState* owner);
    // The object (null for Null and for every failure).
    Resolved Resolve(jobject ref, const ThreadState* thread, Object*& object) const;
    static RefKind KindOf(jobject ref);
    // Frees the slot of a live reference.
    void Free(jobject ref, Death death);
    // The live references of one kind.
    std::vector<const RefSlot*> Alive(RefKind kind) const;

    static std::uint32_t IndexOf(jobject ref);

private:
    std::vector<RefSlot> slots;
    std::deque<std::uint32_t> freeSlots;  // oldest freed first
};

}  // namespace jnihost
