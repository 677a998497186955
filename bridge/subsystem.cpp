// Subsystem, error and version calls: thin adapters that narrow the Java
// numbers to 32 bits, read a record where one is given, call the runtime
// and return its result. Nothing is written back into Java objects.
#include <jni.h>

#include <cstdint>

#include "bridge/records.h"
#include "com_morvane_TzExtended.h"
#include "com_morvane_TzJavaApi.h"
#include "runtime/calls.h"

using namespace tzbridge;

namespace {
// Bit of TzbOpen2's control value that hands the runtime an entry record.
constexpr std::uint32_t kOpenWithEntry = 0x10;
// The runtime's code for a form that is not supported.
constexpr std::uint32_t kErrorNotSupported = 9;
}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbOpen2(JNIEnv* env, jclass, jlong a1, jlong control,
                                                           jstring text, jlong a4, jlong a5, jobject entry) {
    TZBOPENENTRY record;
    TZBOPENENTRY* recordPointer = nullptr;
    if (Low32(control) & kOpenWithEntry) {
        if (!ReadTzbOpenEntry(env, entry, &record)) return FailCall(env);
        recordPointer = &record;
    }
    const JavaText chars(env, text);
    if (chars.Failed()) return FailCall(env);
    return static_cast<jint>(
        TzbOpen2(Low32(a1), Low32(control), chars.Pointer(), Low32(a4), Low32(a5), recordPointer));
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbClose2(JNIEnv*, jclass, jlong htzbsys) {
    return static_cast<jint>(TzbClose2(Low32(htzbsys)));
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbControlSystem2(JNIEnv*, jclass, jlong htzbsys, jlong a2,
                                                                    jlong a3, jint a4) {
    // All 64 bits of the value, by address; what the runtime leaves is dropped.
    std::int64_t value = a3;
    return static_cast<jint>(TzbControlSystem2(Low32(htzbsys), Low32(a2), &value, static_cast<tzrt::u32>(a4)));
}

JNIEXPORT jboolean JNICALL Java_com_morvane_TzJavaApi_TzbIsComplete(JNIEnv*, jclass, jlong a1) {
    std::uint32_t state = 0;
    return TzbIsComplete(Low32(a1), &state) != 0 ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbGetVersion2(JNIEnv*, jclass, jlong a1) {
    return static_cast<jint>(TzbGetVersion2(Low32(a1)));
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbGetVersion3(JNIEnv*, jclass, jlong a1) {
    return static_cast<jint>(TzbGetVersion3(Low32(a1)));
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbGetLastError(JNIEnv*, jclass) {
    return static_cast<jint>(TzbGetLastError());
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbSetLastError(JNIEnv*, jclass, jlong code) {
    return static_cast<jint>(TzbSetLastError(Low32(code)));
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbApplicationInfo2(JNIEnv*, jclass) {
    TzbSetLastError(kErrorNotSupported);
    return 0;
}

JNIEXPORT jint JNICALL Java_com_morvane_TzExtended_TzxGetLastError(JNIEnv*, jclass) {
    return static_cast<jint>(TzxGetLastError());
}

JNIEXPORT jint JNICALL Java_com_morvane_TzExtended_TzxSetLastError(JNIEnv*, jclass, jlong code) {
    return static_cast<jint>(TzxSetLastError(Low32(code)));
}

}  // extern "C"
