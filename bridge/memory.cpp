// Memory handles: blocks of the runtime's own memory, allocated, read,
// written and freed by a 32-bit handle. A transfer of up to kSmallTransfer
// bytes goes through a buffer on the stack (zeroed for a read) and one
// region copy; a larger one within the array lets the runtime read or write
// the array's own storage (a critical region around the runtime call, which
// makes no JNI call), so the bytes are copied once, by the runtime. There a
// read leaves the bytes the runtime does not write as the array held them,
// instead of zero.
#include <jni.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bridge/jni_util.h"
#include "com_morvane_TzJavaApi.h"
#include "runtime/calls.h"

using namespace tzbridge;

namespace {

constexpr jint kSmallTransfer = 512;

struct FreeBuffer {
    void operator()(void* buffer) const { std::free(buffer); }
};
using TransferBuffer = std::unique_ptr<jbyte[], FreeBuffer>;

// A zero-filled native buffer of `size` bytes (never a null pointer for a
// size of 0), for a read beyond the array's end: the runtime is called with
// it and the region copy then raises the array-bounds exception.
TransferBuffer NewTransferBuffer(jint size) {
    return TransferBuffer(static_cast<jbyte*>(std::calloc(size > 0 ? static_cast<std::size_t>(size) : 1, 1)));
}

// The array's storage for the length of one runtime call (possibly a copy
// the virtual machine makes, then copied back or dropped on release).
class CriticalBytes {
public:
    CriticalBytes(JNIEnv* env, jbyteArray array, jint releaseMode)
        : env(env), array(array), releaseMode(releaseMode),
          bytes(static_cast<jbyte*>(env->GetPrimitiveArrayCritical(array, nullptr))) {}
    ~CriticalBytes() {
        if (bytes != nullptr) env->ReleasePrimitiveArrayCritical(array, bytes, releaseMode);
    }
    CriticalBytes(const CriticalBytes&) = delete;
    CriticalBytes& operator=(const CriticalBytes&) = delete;

    jbyte* Get() const { return bytes; }

private:
    JNIEnv* env;
    jbyteArray array;
    jint releaseMode;
    jbyte* bytes;
};

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbAllocMem(JNIEnv*, jclass, jlong a1, jlong a2) {
    return ZeroExtend(TzbAllocMem(Low32(a1), Low32(a2)));
}

JNIEXPORT jboolean JNICALL Java_com_morvane_TzJavaApi_TzbFreeMem(JNIEnv*, jclass, jlong handle) {
    return TzbFreeMem(Low32(handle)) != 0 ? JNI_TRUE : JNI_FALSE;
}

// The runtime fills `size` bytes (a zeroed buffer copied into the array, or
// the array itself) whatever its result; a size beyond the array leaves the
// virtual machine's array-bounds exception pending after the runtime call.
JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbReadMem(JNIEnv* env, jclass, jlong handle, jbyteArray array,
                                                              jint size) {
    if (array == nullptr || size < 0) return FailCall(env);
    const auto count = static_cast<std::uint32_t>(size);
    if (size <= kSmallTransfer) {
        jbyte buffer[kSmallTransfer] = {};
        const std::uint32_t result = TzbReadMem(Low32(handle), buffer, count);
        env->SetByteArrayRegion(array, 0, size, buffer);
        return SignExtend(result);
    }
    if (size <= env->GetArrayLength(array)) {
        const CriticalBytes bytes(env, array, 0);
        if (bytes.Get() != nullptr) return SignExtend(TzbReadMem(Low32(handle), bytes.Get(), count));
        env->ExceptionClear();  // no storage to be had: through a buffer of its own
    }
    const TransferBuffer buffer = NewTransferBuffer(size);
    if (!buffer) return FailCall(env);
    const std::uint32_t result = TzbReadMem(Low32(handle), buffer.get(), count);
    env->SetByteArrayRegion(array, 0, size, buffer.get());
    return SignExtend(result);
}

// A size beyond the array leaves the virtual machine's array-bounds
// exception pending, and the runtime is not called with bytes that were
// never copied.
JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbWriteMem(JNIEnv* env, jclass, jlong handle, jbyteArray array,
                                                               jint size) {
    if (array == nullptr || size < 0) return FailCall(env);
    const auto count = static_cast<std::uint32_t>(size);
    if (size <= kSmallTransfer) {
        jbyte buffer[kSmallTransfer];
        env->GetByteArrayRegion(array, 0, size, buffer);
        if (env->ExceptionCheck()) return 0;
        return SignExtend(TzbWriteMem(Low32(handle), buffer, count));
    }
    if (size <= env->GetArrayLength(array)) {
        // The runtime only reads the bytes: a copy of them is dropped.
        const CriticalBytes bytes(env, array, JNI_ABORT);
        if (bytes.Get() != nullptr) return SignExtend(TzbWriteMem(Low32(handle), bytes.Get(), count));
        env->ExceptionClear();
    }
    const TransferBuffer buffer = NewTransferBuffer(size);
    if (!buffer) return FailCall(env);
    env->GetByteArrayRegion(array, 0, size, buffer.get());
    if (env->ExceptionCheck()) return 0;
    return SignExtend(TzbWriteMem(Low32(handle), buffer.get(), count));
}

}  // extern "C"

