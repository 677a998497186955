// Benchmark-only JNI library of the call-cost benchmark: an empty native
// method (the cost of a JNI call itself), loops that call the runtime's
// entries straight from C++ with the arguments the benchmark's rows use (the
// cost of the runtime's own work, taken in the same run as the rest), and a
// loop of memcpy (the reference of the memory transfers).
#include <jni.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include "com_morvane_bench_Floor.h"

namespace {

using u32 = std::uint32_t;
using Version = u32 (*)(u32);
using ListPort = u32 (*)(u32, u32, void*, void*, u32);
using QueryEntry = u32 (*)(u32, u32, void*, u32);
using NetCluster = u32 (*)(u32, u32, u32, void*, u32);
using Memory = u32 (*)(u32, void*, u32);

void* runtime = nullptr;

void* Entry(const char* name) { return runtime != nullptr ? dlsym(runtime, name) : nullptr; }

template <class Body>
jlong Time(jint calls, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < calls; ++i) body();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<jlong>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

volatile u32 sink = 0;

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_bench_Floor_empty(JNIEnv*, jclass, jlong) { return 0; }

JNIEXPORT jboolean JNICALL Java_com_morvane_bench_Floor_open(JNIEnv* env, jclass, jstring library) {
    const char* name = env->GetStringUTFChars(library, nullptr);
    if (name == nullptr) return JNI_FALSE;
    if (runtime == nullptr) runtime = dlopen(name, RTLD_NOW);
    env->ReleaseStringUTFChars(library, name);
    return runtime != nullptr ? JNI_TRUE : JNI_FALSE;
}

// Nanoseconds of `calls` calls of one entry with the arguments of the row
// `row` (0 version, 1 port list, 2 entry table, 3 cluster list, 4 memory
// read, 5 memory write; `size` bytes for the memory rows); -1 if the entry
// is missing.
JNIEXPORT jlong JNICALL Java_com_morvane_bench_Floor_entryNanos(JNIEnv*, jclass, jint row, jint size, jint calls) {
    alignas(8) static std::uint8_t small[256];
    static std::vector<std::uint8_t> large;
    if (large.size() < static_cast<std::size_t>(size)) large.resize(static_cast<std::size_t>(size));
    char port[] = "COM1";
    switch (row) {
    case 0:
        if (auto f = reinterpret_cast<Version>(Entry("ordinal_33"))) return Time(calls, [&] { sink = sink + f(0); });
        break;
    case 1:
        if (auto f = reinterpret_cast<ListPort>(Entry("ordinal_38")))
            return Time(calls, [&] {
                std::memset(small, 0, 88);
                sink = sink + f(0, 0, port, small, 88);
            });
        break;
    case 2:
        if (auto f = reinterpret_cast<QueryEntry>(Entry("ordinal_47")))
            return Time(calls, [&] {
                std::memset(small, 0, 208);
                sink = sink + f(1, 0x20, small, 208);
            });
        break;
    case 3:
        if (auto f = reinterpret_cast<NetCluster>(Entry("TzmQueryNetCluster")))
            return Time(calls, [&] {
                std::memset(small, 0, 236);
                sink = sink + f(0, 0x80000, 0, small, 236);
            });
        break;
    case 4:
    case 5:
        if (auto f = reinterpret_cast<Memory>(Entry(row == 4 ? "ordinal_60" : "ordinal_59")))
            return Time(calls, [&] { sink = sink + f(1, large.data(), static_cast<u32>(size)); });
        break;
    }
    return -1;
}

// Nanoseconds of `calls` copies of `size` bytes between two buffers.
JNIEXPORT jlong JNICALL Java_com_morvane_bench_Floor_memcpyNanos(JNIEnv*, jclass, jint size, jint calls) {
    static std::vector<std::uint8_t> from, to;
    if (from.size() < static_cast<std::size_t>(size)) {
        from.assign(static_cast<std::size_t>(size), 1);
        to.assign(static_cast<std::size_t>(size), 0);
    }
    return Time(calls, [&] {
        std::memcpy(to.data(), from.data(), static_cast<std::size_t>(size));
        sink = sink + to[static_cast<std::size_t>(size) - 1];
    });
}

}  // extern "C"
