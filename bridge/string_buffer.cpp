// The string-buffer protocol: text from, into and out of a
// java/lang/StringBuffer. The class (a global reference) and each method are
// kept once they have been found; a lookup that fails is tried again, and
// reported, by every call, so the results are those of a lookup per call
// without its cost (the class is a system class and is never unloaded).
#include <atomic>
#include <cstdio>
#include <cstring>

#include "bridge/records.h"

namespace {

constexpr const char* kStringBufferClass = "java/lang/StringBuffer";

void Report(const char* format, const char* operation) {
    std::printf(format, operation);
    std::fflush(stdout);
}

std::atomic<jclass> bufferClass{nullptr};

// The StringBuffer class, found now or earlier; null (exception cleared)
// when it cannot be found.
jclass BufferClass(JNIEnv* env) {
    if (jclass cls = bufferClass.load(std::memory_order_acquire)) return cls;
    jclass local = env->FindClass(kStringBufferClass);
    if (local == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    jclass expected = nullptr;
    if (!bufferClass.compare_exchange_strong(expected, global, std::memory_order_acq_rel)) {
        env->DeleteGlobalRef(global);  // another thread published it first
        return expected;
    }
    return global;
}

// One method of the class, found now or earlier; null (exception cleared)
// when it cannot be found.
jmethodID BufferMethodId(JNIEnv* env, jclass cls, std::atomic<jmethodID>& slot, const char* name,
                         const char* signature) {
    if (jmethodID method = slot.load(std::memory_order_acquire)) return method;
    jmethodID method = env->GetMethodID(cls, name, signature);
    if (method == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    slot.store(method, std::memory_order_release);
    return method;
}

std::atomic<jmethodID> toStringMethod{nullptr};
std::atomic<jmethodID> setLengthMethod{nullptr};
std::atomic<jmethodID> appendMethod{nullptr};

// The buffer's class and the method, ready to call; or the reason why not.
struct BufferMethod {
    StringBufferResult result = StringBufferResult::Done;
    jmethodID method = nullptr;
};

BufferMethod FindMethod(JNIEnv* env, jobject buffer, const char* operation, std::atomic<jmethodID>& slot,
                        const char* name, const char* signature, const char* missingMessage) {
    BufferMethod found;
    jclass cls = BufferClass(env);
    if (cls == nullptr) {
        Report("error getting class; [%s]\n", operation);
        found.result = StringBufferResult::NoClass;
        return found;
    }
    if (buffer == nullptr) {
        found.result = StringBufferResult::NullBuffer;
        return found;
    }
    // An object of another class (through an Object parameter) must not be
    // called with a StringBuffer method.
    if (!env->IsInstanceOf(buffer, cls)) {
        found.result = StringBufferResult::Failed;
        return found;
    }
    found.method = BufferMethodId(env, cls, slot, name, signature);
    if (found.method == nullptr) {
        Report(missingMessage, operation);
        found.result = StringBufferResult::NoMethod;
    }
    return found;
}

// Turns a pending exception into Failed.
StringBufferResult Finish(JNIEnv* env, StringBufferResult result) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return StringBufferResult::Failed;
    }
    return result;
}

}  // namespace

StringBufferResult StringBufferRead(JNIEnv* env, jobject buffer, const char* operation, char* text,
                                    std::size_t capacity) {
    BufferMethod found = FindMethod(env, buffer, operation, toStringMethod, "toString", "()Ljava/lang/String;",
                                    "error by getting toString method ID; [%s]\n");
    if (found.result != StringBufferResult::Done) return Finish(env, found.result);

    auto string = static_cast<jstring>(env->CallObjectMethod(buffer, found.method));
    StringBufferResult result = StringBufferResult::Failed;
    if (string != nullptr && !env->ExceptionCheck()) {
        const jsize length = env->GetStringUTFLength(string);
        const char* chars = env->GetStringUTFChars(string, nullptr);
        if (chars != nullptr && capacity > 0) {
            // Cut to the capacity: never written past it.
            std::size_t bytes = static_cast<std::size_t>(length);
            if (bytes > capacity - 1) bytes = capacity - 1;
            std::memcpy(text, chars, bytes);
            text[bytes] = '\0';
            result = StringBufferResult::Done;
        }
        if (chars != nullptr) env->ReleaseStringUTFChars(string, chars);
    }
    if (string != nullptr) env->DeleteLocalRef(string);
    return Finish(env, result);
}

StringBufferResult StringBufferClear(JNIEnv* env, jobject buffer, const char* operation) {
    BufferMethod found =
        FindMethod(env, buffer, operation, setLengthMethod, "setLength", "(I)V", "error by getting setLength method ID; [%s]\n");
    if (found.result == StringBufferResult::Done) env->CallVoidMethod(buffer, found.method, 0);
    return Finish(env, found.result);
}

StringBufferResult StringBufferAppend(JNIEnv* env, jobject buffer, const char* operation, const char* text) {
    BufferMethod found = FindMethod(env, buffer, operation, appendMethod, "append", "(Ljava/lang/String;)Ljava/lang/StringBuffer;",
                                    "error by getting append method ID; [%s]\n");
    if (found.result != StringBufferResult::Done || text == nullptr) return Finish(env, found.result);

    StringBufferResult result = StringBufferResult::Failed;
    jstring string = env->NewStringUTF(text);
    if (string != nullptr) {
        jobject self = env->CallObjectMethod(buffer, found.method, string);
        if (self != nullptr) env->DeleteLocalRef(self);
        env->DeleteLocalRef(string);
        result = StringBufferResult::Done;
    }
    return Finish(env, result);
}
