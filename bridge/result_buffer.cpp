/*
 * Keeps up to eight native buffers, each with a global reference to its ByteBuffer, in atomic
 * slots that threads share without a lock. A slot holds null or a buffer that no call is using:
 * constructing a ResultBuffer empties a slot and so takes ownership, and destroying it fills an
 * empty slot or frees the buffer.
 */
#include "bridge/result_buffer.h"

#include <atomic>
#include <cstring>
#include <new>

namespace tzbridge {

struct PooledBuffer {
    alignas(8) std::uint8_t bytes[kResultBufferSize];
    jobject buffer;  // a global reference to the ByteBuffer over `bytes`
};

namespace {

// Enough for as many threads as call at once in practice; more make and
// drop their own.
constexpr std::size_t kPoolSlots = 8;
std::atomic<PooledBuffer*> pool[kPoolSlots] = {};

PooledBuffer* Make(JNIEnv* env) {
    auto* made = new (std::nothrow) PooledBuffer();
    if (made == nullptr) return nullptr;
    jobject local = env->NewDirectByteBuffer(made->bytes, static_cast<jlong>(sizeof made->bytes));
    // The local reference would end with the native call, while the pooled buffer outlives it.
    made->buffer = local != nullptr ? env->NewGlobalRef(local) : nullptr;
    if (local != nullptr) env->DeleteLocalRef(local);
    if (made->buffer == nullptr) {
        env->ExceptionClear();
        delete made;
        return nullptr;
    }
    return made;
}

void Drop(JNIEnv* env, PooledBuffer* buffer) {
    env->DeleteGlobalRef(buffer->buffer);
    delete buffer;
}

}  // namespace

ResultBuffer::ResultBuffer(JNIEnv* env, std::size_t size) : env(env) {
    // The load only skips empty slots; the exchange decides, and gives null if another thread was
    // faster, so the search goes on.
    for (std::size_t i = 0; i < kPoolSlots && held == nullptr; ++i)
        if (pool[i].load(std::memory_order_relaxed) != nullptr) held = pool[i].exchange(nullptr, std::memory_order_acquire);
    if (held == nullptr) held = Make(env);
    // Bytes past size may still hold an earlier result.
    if (held != nullptr) std::memset(held->bytes, 0, size < kResultBufferSize ? size : kResultBufferSize);
}

ResultBuffer::~ResultBuffer() {
    if (held == nullptr) return;
    for (std::size_t i = 0; i < kPoolSlots; ++i) {
        PooledBuffer* empty = nullptr;
        // Release here pairs with the constructor's acquire, so the next owner sees this thread's
        // writes.
        if (pool[i].compare_exchange_strong(empty, held, std::memory_order_release, std::memory_order_relaxed)) return;
    }
    Drop(env, held);
}

std::uint8_t* ResultBuffer::Bytes() const { return held->bytes; }
jobject ResultBuffer::Buffer() const { return held->buffer; }

void ReleaseResultBuffers(JNIEnv* env) {
    for (auto& slot : pool)
        if (PooledBuffer* buffer = slot.exchange(nullptr)) Drop(env, buffer);
}

bool HoldsResultBuffers() {
    for (auto& slot : pool)
        if (slot.load() != nullptr) return true;
    return false;
}

}  // namespace tzbridge
