// Benchmark-only JNI library of the call-cost benchmark: an empty native
// method (the cost of a JNI call itself) and a loop that calls one entry of
// the runtime straight from C++ (the cost of the runtime's own work), so the
// benchmark can tell both apart from what the library adds.
#include <jni.h>

#include <chrono>
#include <cstdint>

#include <dlfcn.h>

#include "com_morvane_bench_Floor.h"

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_bench_Floor_empty(JNIEnv*, jclass, jlong) { return 0; }

JNIEXPORT jlong JNICALL Java_com_morvane_bench_Floor_entryNanos(JNIEnv* env, jclass, jstring library,
                                                                jstring symbol, jint calls) {
    const char* libraryName = env->GetStringUTFChars(library, nullptr);
    const char* symbolName = env->GetStringUTFChars(symbol, nullptr);
    void* handle = libraryName != nullptr ? dlopen(libraryName, RTLD_NOW) : nullptr;
    using Entry = std::uint32_t (*)(std::uint32_t);
    auto entry = handle != nullptr && symbolName != nullptr ? reinterpret_cast<Entry>(dlsym(handle, symbolName))
                                                             : nullptr;
    if (symbolName != nullptr) env->ReleaseStringUTFChars(symbol, symbolName);
    if (libraryName != nullptr) env->ReleaseStringUTFChars(library, libraryName);
    if (entry == nullptr) {
        if (handle != nullptr) dlclose(handle);
        return -1;
    }
    volatile std::uint32_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < calls; ++i) sink = sink + entry(0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    dlclose(handle);
    return static_cast<jlong>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

}  // extern "C"
