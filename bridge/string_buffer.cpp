// The string-buffer protocol: text from, into and out of a
// java/lang/StringBuffer. Nothing is cached: the class and its methods are
// looked up on every call.
#include <cstdio>
#include <cstring>

#include "bridge/records.h"

namespace {

constexpr const char* kStringBufferClass = "java/lang/StringBuffer";

void Report(const char* format, const char* operation) {
    std::printf(format, operation);
    std::fflush(stdout);
}

// The buffer's class and the method, ready to call; or the reason why not.
struct BufferMethod {
    StringBufferResult result = StringBufferResult::Done;
    jclass cls = nullptr;
    jmethodID method = nullptr;
};

BufferMethod FindMethod(JNIEnv* env, jobject buffer, const char* operation, const char* name,
                        const char* signature, const char* missingMessage) {
    BufferMethod found;
    found.cls = env->FindClass(kStringBufferClass);
    if (found.cls == nullptr) {
        env->ExceptionClear();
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
    if (!env->IsInstanceOf(buffer, found.cls)) {
        found.result = StringBufferResult::Failed;
        return found;
    }
    found.method = env->GetMethodID(found.cls, name, signature);
    if (found.method == nullptr) {
        env->ExceptionClear();
        Report(missingMessage, operation);
        found.result = StringBufferResult::NoMethod;
    }
    return found;
}

// Releases the class reference and turns a pending exception into Failed.
StringBufferResult Finish(JNIEnv* env, const BufferMethod& found, StringBufferResult result) {
    if (found.cls != nullptr) env->DeleteLocalRef(found.cls);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return StringBufferResult::Failed;
    }
    return result;
}

}  // namespace

StringBufferResult StringBufferRead(JNIEnv* env, jobject buffer, const char* operation, char* text,
                                    std::size_t capacity) {
    BufferMethod found = FindMethod(env, buffer, operation, "toString", "()Ljava/lang/String;",
                                    "error by getting toString method ID; [%s]\n");
    if (found.result != StringBufferResult::Done) return Finish(env, found, found.result);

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
    return Finish(env, found, result);
}

StringBufferResult StringBufferClear(JNIEnv* env, jobject buffer, const char* operation) {
    BufferMethod found =
        FindMethod(env, buffer, operation, "setLength", "(I)V", "error by getting setLength method ID; [%s]\n");
    if (found.result == StringBufferResult::Done) env->CallVoidMethod(buffer, found.method, 0);
    return Finish(env, found, found.result);
}

StringBufferResult StringBufferAppend(JNIEnv* env, jobject buffer, const char* operation, const char* text) {
    BufferMethod found = FindMethod(env, buffer, operation, "append", "(Ljava/lang/String;)Ljava/lang/StringBuffer;",
                                    "error by getting append method ID; [%s]\n");
    if (found.result != StringBufferResult::Done || text == nullptr) return Finish(env, found, found.result);

    StringBufferResult result = StringBufferResult::Failed;
    jstring string = env->NewStringUTF(text);
    if (string != nullptr) {
        jobject self = env->CallObjectMethod(buffer, found.method, string);
        if (self != nullptr) env->DeleteLocalRef(self);
        env->DeleteLocalRef(string);
        result = StringBufferResult::Done;
    }
    return Finish(env, found, result);
}
