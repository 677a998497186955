#include "bridge/ids.h"

#include <cstring>
#include <mutex>

namespace tzbridge {
namespace {

// Serialises the filling and the release of the caches; a filled cache is
// read without it.
std::mutex cacheFilling;
// The filled caches, for ReleaseIds.
RecordIds* filledIds = nullptr;

// Every ClassLookups, newest first. Constant-initialised, so it is empty
// before the first description of any source joins it; a push is atomic
// for the function-static descriptions, which may join from any thread.
std::atomic<const ClassLookups*> registeredLookups{nullptr};

}  // namespace

ClassLookups::ClassLookups(const char* className, FieldTable fields, MethodTable methods, MethodTable staticMethods)
    : className(className), fields(fields), methods(methods), staticMethods(staticMethods) {
    const ClassLookups* head = registeredLookups.load(std::memory_order_relaxed);
    // A failed exchange reloads head with the current first entry, so next must be set again on
    // each try. The release order pairs with the acquire in First, so a reader sees the entry's
    // fields complete.
    do {
        next = head;
    } while (!registeredLookups.compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
}

const ClassLookups* ClassLookups::First() { return registeredLookups.load(std::memory_order_acquire); }

// The bridge's only JNI lookups: each takes its names from the description.
jclass ClassLookups::FindClass(JNIEnv* env) const { return env->FindClass(className); }

FieldRef ClassLookups::FieldId(JNIEnv* env, jclass cls, std::size_t index) const {
    const FieldSpec& field = fields[index];
    jfieldID id = env->GetFieldID(cls, field.name, field.signature);
    if (id != nullptr || field.alternative == nullptr) return {id, field.signature[0]};
    env->ExceptionClear();  // NoSuchFieldError of the first signature
    return {env->GetFieldID(cls, field.name, field.alternative), field.alternative[0]};
}

jmethodID ClassLookups::MethodId(JNIEnv* env, jclass cls, std::size_t index) const {
    return env->GetMethodID(cls, methods[index].name, methods[index].signature);
}

jmethodID ClassLookups::StaticMethodId(JNIEnv* env, jclass cls, std::size_t index) const {
    return env->GetStaticMethodID(cls, staticMethods[index].name, staticMethods[index].signature);
}

bool RecordIds::Ensure(JNIEnv* env) {
    if (filled.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(cacheFilling);
    if (filled.load(std::memory_order_relaxed)) return true;

    jclass local = lookups.FindClass(env);
    if (local == nullptr) {
        env->ExceptionClear();
        return false;
    }
    FieldRef found[kMaxFields] = {};
    jmethodID constructor = nullptr;
    bool complete = true;
    for (std::size_t i = 0; i < FieldCount() && complete; ++i) {
        found[i] = lookups.FieldId(env, local, i);
        complete = found[i].id != nullptr;
    }
    if (complete && lookups.Methods().Count() > 0) {  // the no-argument constructor
        constructor = lookups.MethodId(env, local, 0);
        complete = constructor != nullptr;
    }
    auto weak = complete ? static_cast<jclass>(env->NewWeakGlobalRef(local)) : nullptr;
    env->DeleteLocalRef(local);
    if (weak == nullptr) {
        env->ExceptionClear();
        return false;
    }
    cls = weak;
    for (std::size_t i = 0; i < kMaxFields; ++i) {
        ids[i] = found[i].id;
        types[i] = found[i].type;
    }
    constructorId = constructor;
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
            std::memset(ids->types, 0, sizeof ids->types);
            ids->constructorId = nullptr;
            ids->nextFilled = nullptr;
            ids = next;
        }
        filledIds = nullptr;
    }
    ReleaseStringBufferIds(env);
}

bool HoldsIds() {
    {
        std::lock_guard<std::mutex> lock(cacheFilling);
        if (filledIds != nullptr) return true;
    }
    return HoldsStringBufferIds();
}

}  // namespace tzbridge
