// JNI face of the simulated runtime's probe functions for the Java tests
// (class com.morvane.test.Probe). The functions are looked up by name in the
// simulated DLLs, loaded by the same names the runtime binding uses, so the
// probe and the library under test see one runtime and its state.
#include <dlfcn.h>
#include <jni.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "com_morvane_test_Probe.h"
#include "sim/probe.h"

namespace {

// The entry points found in one DLL. The flag becomes true only when all seven were found, and a
// table without it is not handed out, so callers need not test single pointers.
struct ProbeFunctions {
    bool loaded = false;
    TzSimResetFn reset = nullptr;
    TzSimSetResultFn setResult = nullptr;
    TzSimSetOutputFn setOutput = nullptr;
    TzSimSetOutputTextFn setOutputText = nullptr;
    TzSimCallCountFn callCount = nullptr;
    TzSimArgumentFn argument = nullptr;
    TzSimInputFn input = nullptr;
};

// Stores the address even when it is null and reports whether it was found, so that lookups can be
// chained with && and stop at the first missing name.
template <class Fn>
bool Resolve(void* library, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(dlsym(library, name));
    return *fn != nullptr;
}

// The probe of DLL 0 (TzWin64.dll) or 1 (TzExt64.dll); throws
// IllegalStateException into Java and returns null when it cannot be had.
const ProbeFunctions* Functions(JNIEnv* env, jint dll) {
    // Static, so each DLL is resolved once per process. The libraries are not closed here, which
    // keeps the stored pointers valid.
    static ProbeFunctions probes[2];
    static const char* const names[2] = {"TzWin64.dll", "TzExt64.dll"};
    // An unknown number falls back to the first DLL: 5 or -1 acts like 0 and raises no error.
    if (dll < 0 || dll > 1) dll = 0;
    static std::mutex loading;
    // Guards the tables while they are filled. The lock ends with this function, so the probe
    // calls made through the returned pointer are not serialised by it.
    std::lock_guard<std::mutex> lock(loading);
    ProbeFunctions& probe = probes[dll];
    // After a failure the flag stays false, so the next call tries to load again.
    if (!probe.loaded) {
        void* library = dlopen(names[dll], RTLD_NOW);
        probe.loaded = library != nullptr && Resolve(library, "TzSimReset", &probe.reset) &&
                       Resolve(library, "TzSimSetResult", &probe.setResult) &&
                       Resolve(library, "TzSimSetOutput", &probe.setOutput) &&
                       Resolve(library, "TzSimSetOutputText", &probe.setOutputText) &&
                       Resolve(library, "TzSimCallCount", &probe.callCount) &&
                       Resolve(library, "TzSimArgument", &probe.argument) && Resolve(library, "TzSimInput", &probe.input);
    }
    // The exception reaches Java only when the native method returns. Callers must therefore leave
    // on null without further JNI calls. If the class lookup itself fails, its own error stays
    // pending instead.
    if (!probe.loaded) {
        jclass error = env->FindClass("java/lang/IllegalStateException");
        if (error != nullptr) env->ThrowNew(error, "the simulated runtime's probe cannot be loaded");
        return nullptr;
    }
    return &probe;
}

// The bytes of a Java array (empty for null).
std::vector<std::uint8_t> Bytes(JNIEnv* env, jbyteArray array) {
    std::vector<std::uint8_t> bytes;
    if (array == nullptr) return bytes;
    // The region call copies into the vector, so there is no array to release afterwards. The bits
    // are kept as they are: a Java byte of -1 becomes 0xFF.
    bytes.resize(static_cast<std::size_t>(env->GetArrayLength(array)));
    env->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
    return bytes;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_morvane_test_Probe_reset(JNIEnv* env, jclass, jint dll) {
    if (const ProbeFunctions* probe = Functions(env, dll)) probe->reset();
}

// Only the low 32 bits of the result are passed on, so Java may give -1 or 0xFFFFFFFFL and both
// mean 0xFFFFFFFF.
JNIEXPORT void JNICALL Java_com_morvane_test_Probe_setResult(JNIEnv* env, jclass, jint dll, jint entry, jint call,
                                                             jlong result) {
    if (const ProbeFunctions* probe = Functions(env, dll))
        probe->setResult(static_cast<std::uint32_t>(entry), static_cast<std::uint32_t>(call),
                         static_cast<std::uint32_t>(result));
}

JNIEXPORT void JNICALL Java_com_morvane_test_Probe_setOutput(JNIEnv* env, jclass, jint dll, jint entry, jint call,
                                                             jint arg, jbyteArray bytes) {
    const ProbeFunctions* probe = Functions(env, dll);
    // This has to come before the array is read, as reading it makes JNI calls while the exception
    // would be pending.
    if (probe == nullptr) return;
    const std::vector<std::uint8_t> data = Bytes(env, bytes);
    probe->setOutput(static_cast<std::uint32_t>(entry), static_cast<std::uint32_t>(call),
                     static_cast<std::uint32_t>(arg), data.data(), static_cast<std::uint32_t>(data.size()));
}

JNIEXPORT void JNICALL Java_com_morvane_test_Probe_setOutputText(JNIEnv* env, jclass, jint dll, jint entry,
                                                                 jint call, jint arg, jint offset, jbyteArray text) {
    const ProbeFunctions* probe = Functions(env, dll);
    if (probe == nullptr) return;
    // A null array arrives as no bytes, so the call below is then made with a size of 0.
    const std::vector<std::uint8_t> data = Bytes(env, text);
    probe->setOutputText(static_cast<std::uint32_t>(entry), static_cast<std::uint32_t>(call),
                         static_cast<std::uint32_t>(arg), static_cast<std::uint32_t>(offset), data.data(),
                         static_cast<std::uint32_t>(data.size()));
}

JNIEXPORT jint JNICALL Java_com_morvane_test_Probe_callCount(JNIEnv* env, jclass, jint dll, jint entry) {
    const ProbeFunctions* probe = Functions(env, dll);
    // The 0 for a missing probe is not seen by Java, which gets the pending exception instead of a
    // return value.
    return probe == nullptr ? 0 : static_cast<jint>(probe->callCount(static_cast<std::uint32_t>(entry)));
}

// The value is returned through the first element of the caller's array. A null or empty array, or
// an argument the probe does not have, gives false without an exception and leaves the array
// unchanged.
JNIEXPORT jboolean JNICALL Java_com_morvane_test_Probe_argument(JNIEnv* env, jclass, jint dll, jint entry,
                                                                jint call, jint arg, jlongArray value) {
    const ProbeFunctions* probe = Functions(env, dll);
    if (probe == nullptr || value == nullptr || env->GetArrayLength(value) < 1) return JNI_FALSE;
    std::uint64_t argument = 0;
    if (!probe->argument(static_cast<std::uint32_t>(entry), static_cast<std::uint32_t>(call),
                         static_cast<std::uint32_t>(arg), &argument))
        return JNI_FALSE;
    // All 64 bits are kept, but Java reads them as signed: an argument of 0xFFFFFFFFFFFFFFFF
    // arrives as -1.
    const jlong result = static_cast<jlong>(argument);
    env->SetLongArrayRegion(value, 0, 1, &result);
    return JNI_TRUE;
}

JNIEXPORT jbyteArray JNICALL Java_com_morvane_test_Probe_input(JNIEnv* env, jclass, jint dll, jint entry, jint call,
                                                               jint arg) {
    const ProbeFunctions* probe = Functions(env, dll);
    if (probe == nullptr) return nullptr;
    const auto e = static_cast<std::uint32_t>(entry), c = static_cast<std::uint32_t>(call),
               a = static_cast<std::uint32_t>(arg);
    // The first call passes no buffer and only asks for the size; the second fetches the bytes. A
    // negative size becomes a null array, while 0 gives an empty one, so Java can tell the two
    // apart.
    const std::int32_t size = probe->input(e, c, a, nullptr, 0);
    if (size < 0) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    probe->input(e, c, a, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    jbyteArray array = env->NewByteArray(size);
    // When the array cannot be allocated an OutOfMemoryError is pending, so the copy is skipped
    // and null is returned.
    if (array != nullptr) env->SetByteArrayRegion(array, 0, size, reinterpret_cast<const jbyte*>(bytes.data()));
    return array;
}

}  // extern "C"
