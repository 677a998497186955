// Env functions of references, frames and exceptions: New/Delete of local,
// global and weak global references, GetObjectRefType, Push/PopLocalFrame,
// EnsureLocalCapacity, Throw, ThrowNew, ExceptionOccurred, ExceptionCheck,
// ExceptionDescribe, ExceptionClear; GetVersion and GetJavaVM; and the
// VM's GetEnv, AttachCurrentThread and DetachCurrentThread.
#include <algorithm>
#include <cstdio>
#include <string>

#include "host_state.h"
#include "mutf8.h"

namespace jnihost {
namespace {

jobject JNICALL NewGlobalRef(JNIEnv* env, jobject ref) {
    EnvCall call(env, "NewGlobalRef");
    Object* object = nullptr;
    if (!call.ok || !call.host.Resolve(call.thread, ref, call.function, object)) return nullptr;
    return call.host.NewRef(RefKind::Global, object);
}

jweak JNICALL NewWeakGlobalRef(JNIEnv* env, jobject ref) {
    EnvCall call(env, "NewWeakGlobalRef");
    Object* object = nullptr;
    if (!call.ok || !call.host.Resolve(call.thread, ref, call.function, object)) return nullptr;
    return call.host.NewRef(RefKind::WeakGlobal, object);
}

jobject JNICALL NewLocalRef(JNIEnv* env, jobject ref) {
    EnvCall call(env, "NewLocalRef");
    Object* object = nullptr;
    if (!call.ok || !call.host.Resolve(call.thread, ref, call.function, object)) return nullptr;
    return call.host.NewLocal(call.thread, object, call.function);
}

// Deletes a live reference of the kind; null is ignored.
bool CheckDelete(EnvCall& call, jobject ref, RefKind kind) {
    if (!call.ok || ref == nullptr) return false;
    Object* object = nullptr;
    if (!call.host.Resolve(call.thread, ref, call.function, object)) return false;
    if (References::KindOf(ref) != kind) {
        call.host.Breach(call.function, rule::kRefKind);
        return false;
    }
    return true;
}

void JNICALL DeleteLocalRef(JNIEnv* env, jobject ref) {
    EnvCall call(env, "DeleteLocalRef", kWithException);
    if (!CheckDelete(call, ref, RefKind::Local)) return;
    for (Frame& frame : call.thread.frames) {
        for (auto* list : {&frame.refs, &frame.args}) {
            auto found = std::find(list->begin(), list->end(), ref);
            if (found == list->end()) continue;
            list->erase(found);
            call.host.refs.Free(ref, Death::Deleted);
            return;
        }
    }
}

void JNICALL DeleteGlobalRef(JNIEnv* env, jobject ref) {
    EnvCall call(env, "DeleteGlobalRef", kWithException);
    if (CheckDelete(call, ref, RefKind::Global)) call.host.refs.Free(ref, Death::Deleted);
}

void JNICALL DeleteWeakGlobalRef(JNIEnv* env, jweak ref) {
    EnvCall call(env, "DeleteWeakGlobalRef", kWithException);
    if (CheckDelete(call, ref, RefKind::WeakGlobal)) call.host.refs.Free(ref, Death::Deleted);
}

jobjectRefType JNICALL GetObjectRefType(JNIEnv* env, jobject ref) {
    EnvCall call(env, "GetObjectRefType");
    Object* object = nullptr;
    if (!call.ok || call.host.refs.Resolve(ref, &call.thread, object) != Resolved::Ok) return JNIInvalidRefType;
    return static_cast<jobjectRefType>(References::KindOf(ref));
}

jint JNICALL PushLocalFrame(JNIEnv* env, jint capacity) {
    EnvCall call(env, "PushLocalFrame", kWithException);
    if (!call.ok) return JNI_ERR;
    if (capacity < 0) {
        call.host.Breach(call.function, rule::kNegativeLength);
        return JNI_ERR;
    }
    Frame frame;
    frame.capacity = static_cast<std::size_t>(capacity);
    call.thread.frames.push_back(std::move(frame));
    return JNI_OK;
}

jobject JNICALL PopLocalFrame(JNIEnv* env, jobject result) {
    EnvCall call(env, "PopLocalFrame", kWithException);
    if (!call.ok) return nullptr;
    const Frame& top = call.thread.frames.back();
    if (top.native || call.thread.frames.size() == 1) {
        call.host.Breach(call.function, rule::kNoFrame);
        return nullptr;
    }
    Object* object = nullptr;
    const bool live = call.host.Resolve(call.thread, result, call.function, object);
    call.host.PopFrame(call.thread, Death::FrameEnded);
    return live ? call.host.NewLocal(call.thread, object, call.function) : nullptr;
}

jint JNICALL EnsureLocalCapacity(JNIEnv* env, jint capacity) {
    EnvCall call(env, "EnsureLocalCapacity");
    if (!call.ok) return JNI_ERR;
    if (capacity < 0) {
        call.host.Breach(call.function, rule::kNegativeLength);
        return JNI_ERR;
    }
    Frame& frame = call.thread.frames.back();
    if (frame.capacity != SIZE_MAX)
        frame.capacity = std::max(frame.capacity, frame.refs.size() + static_cast<std::size_t>(capacity));
    return JNI_OK;
}

bool IsThrowable(HostState& host, const Class* cls) { return Heap::IsAssignable(cls, host.heap.ThrowableClass()); }

jint JNICALL Throw(JNIEnv* env, jthrowable ref) {
    EnvCall call(env, "Throw");
    if (!call.ok) return JNI_ERR;
    Object* throwable = call.host.Require(call.thread, ref, call.function);
    if (throwable == nullptr) return JNI_ERR;
    if (!IsThrowable(call.host, throwable->cls)) {
        call.host.Breach(call.function, rule::kNotThrowable);
        return JNI_ERR;
    }
    call.thread.pending = throwable;
    return JNI_OK;
}

jint JNICALL ThrowNew(JNIEnv* env, jclass clazz, const char* message) {
    EnvCall call(env, "ThrowNew");
    if (!call.ok) return JNI_ERR;
    Class* cls = call.host.RequireClass(call.thread, clazz, call.function);
    if (cls == nullptr) return JNI_ERR;
    if (!IsThrowable(call.host, cls)) {
        call.host.Breach(call.function, rule::kNotThrowable);
        return JNI_ERR;
    }
    if (message != nullptr && !IsModifiedUtf8(message)) {
        call.host.Breach(call.function, rule::kBadUtf8);
        return JNI_ERR;
    }
    Object* throwable = call.host.heap.NewObject(cls);
    if (message != nullptr) SetMessage(throwable, call.host.heap.NewString(DecodeModifiedUtf8(message)));
    call.thread.pending = throwable;
    return JNI_OK;
}

jthrowable JNICALL ExceptionOccurred(JNIEnv* env) {
    EnvCall call(env, "ExceptionOccurred", kWithException);
    if (!call.ok) return nullptr;
    return static_cast<jthrowable>(call.host.NewLocal(call.thread, call.thread.pending, call.function));
}

jboolean JNICALL ExceptionCheck(JNIEnv* env) {
    EnvCall call(env, "ExceptionCheck", kWithException);
    return call.ok && call.thread.pending != nullptr ? JNI_TRUE : JNI_FALSE;
}

void JNICALL ExceptionDescribe(JNIEnv* env) {
    EnvCall call(env, "ExceptionDescribe", kWithException);
    if (!call.ok || call.thread.pending == nullptr) return;
    std::string name = call.thread.pending->cls->name;
    std::replace(name.begin(), name.end(), '/', '.');
    const std::u16string message = MessageOf(call.thread.pending);
    std::fprintf(stderr, "Exception in a thread of the JNI host %s%s%s\n", name.c_str(), message.empty() ? "" : ": ",
                 EncodeModifiedUtf8(message).c_str());
    call.thread.pending = nullptr;
}

void JNICALL ExceptionClear(JNIEnv* env) {
    EnvCall call(env, "ExceptionClear", kWithException);
    if (call.ok) call.thread.pending = nullptr;
}

jint JNICALL GetVersion(JNIEnv* env) {
    EnvCall call(env, "GetVersion");
    return call.ok ? JNI_VERSION_10 : 0;
}

jint JNICALL GetJavaVM(JNIEnv* env, JavaVM** vm) {
    EnvCall call(env, "GetJavaVM");
    if (!call.ok) return JNI_ERR;
    if (vm == nullptr) {
        call.host.Breach(call.function, rule::kNull);
        return JNI_ERR;
    }
    *vm = &call.host.vm.vm;
    return JNI_OK;
}

bool IsKnownVersion(jint version) {
    return version == JNI_VERSION_1_1 || version == JNI_VERSION_1_2 || version == JNI_VERSION_1_4 ||
           version == JNI_VERSION_1_6 || version == JNI_VERSION_1_8 || version == JNI_VERSION_9 ||
           version == JNI_VERSION_10;
}

jint JNICALL GetEnv(JavaVM* vm, void** penv, jint version) {
    HostState& host = HostOf(vm);
    std::lock_guard<std::recursive_mutex> lock(host.mutex);
    if (penv == nullptr) {
        host.Breach("GetEnv", rule::kNull);
        return JNI_ERR;
    }
    *penv = nullptr;
    if (!IsKnownVersion(version)) return JNI_EVERSION;
    ThreadState* thread = host.Current();
    if (thread == nullptr) return JNI_EDETACHED;
    *penv = &thread->env;
    return JNI_OK;
}

jint JNICALL AttachCurrentThread(JavaVM* vm, void** penv, void*) {
    HostState& host = HostOf(vm);
    std::lock_guard<std::recursive_mutex> lock(host.mutex);
    if (penv == nullptr) {
        host.Breach("AttachCurrentThread", rule::kNull);
        return JNI_ERR;
    }
    *penv = &host.Attach()->env;
    return JNI_OK;
}

jint JNICALL DetachCurrentThread(JavaVM* vm) {
    HostState& host = HostOf(vm);
    std::lock_guard<std::recursive_mutex> lock(host.mutex);
    ThreadState* thread = host.Current();
    if (thread == nullptr) return JNI_OK;
    if (thread->nativeDepth > 0) return JNI_ERR;  // a native of this thread is running
    for (const auto& h : host.held)
        if (h->thread == thread && !h->released && !h->reported) {
            h->reported = true;
            host.Breach(h->getter.c_str(), rule::kNotReleased);
        }
    while (!thread->frames.empty()) host.PopFrame(*thread, Death::Detached);
    thread->attached = false;
    thread->pending = nullptr;
    host.threads.erase(thread->id);
    return JNI_OK;
}

}  // namespace

void FillReferenceFunctions(JNINativeInterface_& table) {
    table.NewGlobalRef = NewGlobalRef;
    table.DeleteGlobalRef = DeleteGlobalRef;
    table.NewLocalRef = NewLocalRef;
    table.DeleteLocalRef = DeleteLocalRef;
    table.NewWeakGlobalRef = NewWeakGlobalRef;
    table.DeleteWeakGlobalRef = DeleteWeakGlobalRef;
    table.GetObjectRefType = GetObjectRefType;
    table.PushLocalFrame = PushLocalFrame;
    table.PopLocalFrame = PopLocalFrame;
    table.EnsureLocalCapacity = EnsureLocalCapacity;
    table.Throw = Throw;
    table.ThrowNew = ThrowNew;
    table.ExceptionOccurred = ExceptionOccurred;
    table.ExceptionCheck = ExceptionCheck;
    table.ExceptionDescribe = ExceptionDescribe;
    table.ExceptionClear = ExceptionClear;
    table.GetVersion = GetVersion;
    table.GetJavaVM = GetJavaVM;
}

void FillVmFunctions(JNIInvokeInterface_& invoke) {
    invoke.GetEnv = GetEnv;
    invoke.AttachCurrentThread = AttachCurrentThread;
    invoke.AttachCurrentThreadAsDaemon = AttachCurrentThread;
    invoke.DetachCurrentThread = DetachCurrentThread;
}

}  // namespace jnihost
