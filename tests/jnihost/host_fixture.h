// The fixture of the host's tests: a Host, and a way to run a small
// native-like function of the test behind a Java-like call. The function is
// bound with RegisterNatives to TzJavaApi.TzbQueryPort2 (a static native
// taking two longs, a String and an Object) and called with
// CallStaticIntMethod, so it runs in a native frame as a native does.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "jni_host.h"

namespace jnihost_test {

// A native-like function: the env, the String and the Object it was called with.
using NativeBody = void (*)(JNIEnv* env, jstring text, jobject object);

constexpr char kSerialClass[] = "com/morvane/TzJavaApi$TZBSERIAL";
constexpr char kOpenEntryClass[] = "com/morvane/TzJavaApi$TZBOPENENTRY";

class HostTest : public ::testing::Test {
protected:
    HostTest();

    // Runs `body` once as the native of a call, with the text "text" and a
    // new TZBSERIAL object; gives the call's result (always 0).
    jint RunNative(NativeBody body);
    std::vector<std::string> Breaches() const { return host.Breaches(); }

    jnihost::Host host;
    JNIEnv* env;
    jclass api = nullptr;
    jmethodID queryPort = nullptr;
    jstring text = nullptr;
    jobject serial = nullptr;
};

}  // namespace jnihost_test
