// TzJavaApi.TezralJniGetVersionString: appends the version text to a Java
// StringBuffer.
#include <jni.h>

#include <cstring>

#include "bridge/string_buffer.h"
#include "com_morvane_TzJavaApi.h"
#include "frame/version.h"

extern "C" JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TezralJniGetVersionString(JNIEnv* env, jclass,
                                                                                       jobject buffer) {
    const char operation[] = "tezralJni_version_string";
    const char* text = tezralJni_version_string();
    tzbridge::StringBufferAppend(env, buffer, operation, text);
    // The length of the C text without its ending zero, 32 for "Version 6.71 of October 27, 2025";
    // what the buffer held before the call does not count.
    return static_cast<jint>(std::strlen(text));
}
