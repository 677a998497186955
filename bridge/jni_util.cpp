/*
 * Borrows Java text from the virtual machine and hands it back, turns a failed call into an error
 * code, and finds terminated text inside a buffer.
 */
#include "bridge/jni_util.h"

#include "runtime/calls.h"

namespace tzbridge {

JavaText::JavaText(JNIEnv* env, jstring string) : env(env), string(string) {
    if (string != nullptr) chars = env->GetStringUTFChars(string, nullptr);
}

JavaText::~JavaText() {
    if (chars != nullptr) env->ReleaseStringUTFChars(string, chars);
}

jint FailCall(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
    TzbSetLastError(kErrorInvalidParameter);
    return 0;
}

const char* TextInside(const std::uint8_t* buffer, std::size_t size, std::size_t offset) {
    if (offset >= size) return nullptr;
    // With size 8 and offset 5, only bytes 5 to 7 are searched.
    const void* end = std::memchr(buffer + offset, 0, size - offset);
    return end != nullptr ? reinterpret_cast<const char*>(buffer + offset) : nullptr;
}

}  // namespace tzbridge
