// The natives of com.morvane.sim.SimulatedRuntime, exported by the
// simulated TzWin64.dll itself: a Java test controls the runtime that its
// program's library has loaded, and the library carries nothing for tests.
// Each native hands its texts to the control face (sim/control.h) and
// reports the outcome as a value; the Java class throws. No exception but
// the JVM's own (out of memory) leaves here.
#include <jni.h>

#include <cstdint>

#include "com_morvane_sim_SimulatedRuntime.h"
#include "sim/control.h"

namespace {

constexpr jint kSimulated = 0x545A5349;  // "TZSI": the class checks it found the simulated runtime
constexpr std::uint32_t kMessageSize = 1024;

// A Java string's modified UTF-8 for the length of a native call; null for
// a null string (or when the JVM is out of memory, with its exception pending).
class Utf {
public:
    Utf(JNIEnv* env, jstring text) : env(env), text(text), chars(text != nullptr ? env->GetStringUTFChars(text, nullptr) : nullptr) {}
    ~Utf() {
        if (chars != nullptr) env->ReleaseStringUTFChars(text, chars);
    }
    Utf(const Utf&) = delete;
    Utf& operator=(const Utf&) = delete;
    const char* get() const { return chars; }

private:
    JNIEnv* env;
    jstring text;
    const char* chars;
};

// Null for success, else the message as a Java string.
jstring Outcome(JNIEnv* env, int32_t ok, const char* message) {
    return ok != 0 || env->ExceptionCheck() ? nullptr : env->NewStringUTF(message);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_sim_SimulatedRuntime_identify(JNIEnv*, jclass) { return kSimulated; }

JNIEXPORT jstring JNICALL Java_com_morvane_sim_SimulatedRuntime_load0(JNIEnv* env, jclass, jstring path) {
    const Utf file(env, path);
    if (file.get() == nullptr) return env->ExceptionCheck() ? nullptr : env->NewStringUTF("no key file named");
    char message[kMessageSize] = {};
    return Outcome(env, TzSimControlLoad(file.get(), message, kMessageSize), message);
}

JNIEXPORT jstring JNICALL Java_com_morvane_sim_SimulatedRuntime_fault0(JNIEnv* env, jclass, jstring rule) {
    const Utf text(env, rule);
    if (text.get() == nullptr) return env->ExceptionCheck() ? nullptr : env->NewStringUTF("no fault rule given");
    char message[kMessageSize] = {};
    return Outcome(env, TzSimControlFault(text.get(), message, kMessageSize), message);
}

JNIEXPORT jboolean JNICALL Java_com_morvane_sim_SimulatedRuntime_pull0(JNIEnv* env, jclass, jstring box,
                                                                        jboolean pulled) {
    const Utf name(env, box);
    return name.get() != nullptr && TzSimControlPull(name.get(), pulled != JNI_FALSE ? 1 : 0) != 0 ? JNI_TRUE
                                                                                                   : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_morvane_sim_SimulatedRuntime_down0(JNIEnv* env, jclass, jstring server,
                                                                        jboolean down) {
    const Utf name(env, server);
    return name.get() != nullptr && TzSimControlDown(name.get(), down != JNI_FALSE ? 1 : 0) != 0 ? JNI_TRUE
                                                                                                 : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_morvane_sim_SimulatedRuntime_reset0(JNIEnv*, jclass) { TzSimControlReset(); }

JNIEXPORT jlong JNICALL Java_com_morvane_sim_SimulatedRuntime_calls0(JNIEnv* env, jclass, jstring entry) {
    const Utf name(env, entry);
    std::uint32_t count = 0;
    if (name.get() == nullptr || TzSimControlCalls(name.get(), &count) == 0) return -1;
    return static_cast<jlong>(count);
}

}  // extern "C"
