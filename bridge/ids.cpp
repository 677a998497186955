#include "bridge/ids.h"

#include <cstring>
#include <mutex>

#include "bridge/result_buffer.h"

namespace tzbridge {
namespace {

// Serialises the filling and the release of the caches; a filled cache is
// read without it.
std::mutex cacheFilling;
// The filled caches, for ReleaseIds.
RecordIds* filledIds = nullptr;

}  // namespace

bool RecordIds::Ensure(JNIEnv* env) {
    if (filled.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(cacheFilling);
    if (filled.load(std::memory_order_relaxed)) return true;

    jclass local = env->FindClass(className);
    if (local == nullptr) {
        env->ExceptionClear();
        return false;
    }
    jfieldID found[kMaxFields] = {};
    jmethodID constructor = nullptr;
    bool complete = true;
    for (std::size_t i = 0; i < fieldCount && complete; ++i) {
        found[i] = env->GetFieldID(local, Spec(i).name, Spec(i).signature);
        complete = found[i] != nullptr;
    }
    if (complete && withConstructor) {
        constructor = env->GetMethodID(local, "<init>", "()V");
        complete = constructor != nullptr;
    }
    jmethodID statics[kMaxMethods] = {};
    for (std::size_t i = 0; i < methodCount && complete; ++i) {
        statics[i] = env->GetStaticMethodID(local, methods[i].name, methods[i].signature);
        complete = statics[i] != nullptr;
    }
    auto weak = complete ? static_cast<jclass>(env->NewWeakGlobalRef(local)) : nullptr;
    env->DeleteLocalRef(local);
    if (weak == nullptr) {
        env->ExceptionClear();
        return false;
    }
    cls = weak;
    std::memcpy(ids, found, sizeof ids);
    constructorId = constructor;
    std::memcpy(methodIds, statics, sizeof methodIds);
    nextFilled = filledIds;
    filledIds = this;
    filled.store(true, std::memory_order_release);  // after the last ID
    return true;
}

void ReleaseIds(JNIEnv* env) {
    {
        std::lock_guard<std::mutex> lock(cacheFilling);
        for (RecordIds* ids = filledIds; ids != nullptr;) {
            RecordIds* next = ids->nextFilled;
            ids->filled.store(false, std::memory_order_release);
            env->DeleteWeakGlobalRef(ids->cls);
            ids->cls = nullptr;
            std::memset(ids->ids, 0, sizeof ids->ids);
            ids->constructorId = nullptr;
            std::memset(ids->methodIds, 0, sizeof ids->methodIds);
            ids->nextFilled = nullptr;
            ids = next;
        }
        filledIds = nullptr;
    }
    ReleaseStringBufferIds(env);
    ReleaseResultBuffers(env);
}

bool HoldsIds() {
    {
        std::lock_guard<std::mutex> lock(cacheFilling);
        if (filledIds != nullptr) return true;
    }
    return HoldsStringBufferIds() || HoldsResultBuffers();
}

}  // namespace tzbridge
