// Memory handles: blocks of the runtime's own memory, allocated, read,
// written and freed by a 32-bit handle. The transfers copy the bytes
// between the Java array and a temporary native buffer.
#include <jni.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "runtime/calls.h"

namespace {

struct FreeBuffer {
    void operator()(void* buffer) const { std::free(buffer); }
};
using TransferBuffer = std::unique_ptr<jbyte[], FreeBuffer>;

// A zero-filled native buffer of `size` bytes (never a null pointer for a
// size of 0) for a transfer with the array; null, when the array is null,
// the size negative or the buffer cannot be had: the call is then refused.
TransferBuffer NewTransferBuffer(jbyteArray array, jint size) {
    if (array == nullptr || size < 0) return nullptr;
    return TransferBuffer(static_cast<jbyte*>(std::calloc(size > 0 ? static_cast<std::size_t>(size) : 1, 1)));
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbAllocMem(JNIEnv*, jclass, jlong a1, jlong a2) {
    return ZeroExtend(TzbAllocMem(Low32(a1), Low32(a2)));
}

JNIEXPORT jboolean JNICALL Java_com_morvane_TzJavaApi_TzbFreeMem(JNIEnv*, jclass, jlong handle) {
    return TzbFreeMem(Low32(handle)) != 0 ? JNI_TRUE : JNI_FALSE;
}

// The bytes are copied into the array whatever the runtime's result; a size
// beyond the array leaves the virtual machine's array-bounds exception
// pending after the runtime call.
JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbReadMem(JNIEnv* env, jclass, jlong handle, jbyteArray array,
                                                              jint size) {
    const TransferBuffer buffer = NewTransferBuffer(array, size);
    if (!buffer) return FailCall(env);
    const std::uint32_t result = TzbReadMem(Low32(handle), buffer.get(), static_cast<std::uint32_t>(size));
    env->SetByteArrayRegion(array, 0, size, buffer.get());
    return SignExtend(result);
}

// A size beyond the array leaves the virtual machine's array-bounds
// exception pending, and the runtime is not called with bytes that were
// never copied.
JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbWriteMem(JNIEnv* env, jclass, jlong handle, jbyteArray array,
                                                               jint size) {
    const TransferBuffer buffer = NewTransferBuffer(array, size);
    if (!buffer) return FailCall(env);
    env->GetByteArrayRegion(array, 0, size, buffer.get());
    if (env->ExceptionCheck()) return 0;
    return SignExtend(TzbWriteMem(Low32(handle), buffer.get(), static_cast<std::uint32_t>(size)));
}

}  // extern "C"
