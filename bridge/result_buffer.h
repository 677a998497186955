// Result buffers the runtime fills and the Java decoder reads in place: native
// memory of kResultBufferSize bytes behind a direct java/nio/ByteBuffer, so
// a result reaches Java with no copy and no allocation. A few are kept for
// reuse (each used by one call at a time); a call that finds none free makes
// one, and gives it back, or drops it when the pool is full. JNI_OnUnload
// releases the pool (ReleaseResultBuffers, through ReleaseIds).
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>

namespace tzbridge {

constexpr std::size_t kResultBufferSize = 256;

struct PooledBuffer;

class ResultBuffer {
public:
    // Takes a buffer and zeroes its first `size` bytes (at most
    // kResultBufferSize). Ok() is false (exception cleared) when the virtual
    // machine cannot make one.
    ResultBuffer(JNIEnv* env, std::size_t size);
    ~ResultBuffer();
    ResultBuffer(const ResultBuffer&) = delete;
    ResultBuffer& operator=(const ResultBuffer&) = delete;

    bool Ok() const { return held != nullptr; }
    // The native memory, 8-byte aligned; valid while Ok().
    std::uint8_t* Bytes() const;
    // The direct ByteBuffer over all kResultBufferSize bytes (big-endian, as
    // the virtual machine makes it; the decoder sets its order).
    jobject Buffer() const;

private:
    JNIEnv* env;
    PooledBuffer* held = nullptr;
};

// Deletes the pooled buffers and their references. For JNI_OnUnload.
void ReleaseResultBuffers(JNIEnv* env);
bool HoldsResultBuffers();

}  // namespace tzbridge
