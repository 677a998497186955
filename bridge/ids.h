// Identifier caches: the class, field IDs and constructor of one Java record
// class (or the static methods of a class the bridge calls back), looked up once and kept until the library is unloaded.
//
// The class is held by a weak global reference, so no cache keeps the class
// loader of the Java API alive: the loader can be collected (at a redeploy,
// say), the virtual machine then unloads this library, and JNI_OnUnload
// releases every cache (ReleaseIds). While a native method of the API runs,
// its class, and so its loader and every record class, is alive: the weak
// reference is as good as a strong one there.
#pragma once

#include <jni.h>

#include <atomic>
#include <cstddef>

namespace tzbridge {

struct FieldSpec {
    const char* name;
    const char* signature;

    constexpr const FieldSpec& spec() const { return *this; }
};

// A static method of a class the bridge calls back into.
struct MethodSpec {
    const char* name;
    const char* signature;
};

// The cache of one record class. Declare one per record class as a
// namespace-scope object (constant-initialised, so usable from any thread at
// any time), from a table whose entries begin with a FieldSpec (a plain
// FieldSpec table, or the Field<Record> tables of bridge/records.h):
//   constexpr FieldSpec kFooFields[] = {{"flCtrl", "J"}, {"usVersion", "S"}};
//   RecordIds FooIds("com/morvane/TzJavaApi$TZBFOO", kFooFields, RecordIds::WithConstructor);
class RecordIds {
public:
    static constexpr std::size_t kMaxFields = 16;
    static constexpr std::size_t kMaxMethods = 4;
    enum Constructor { NoConstructor, WithConstructor };

    template <class Entry, std::size_t N>
    constexpr RecordIds(const char* className, const Entry (&fields)[N], Constructor constructor = NoConstructor)
        : className(className),
          table(fields),
          specAt([](const void* table, std::size_t i) -> const FieldSpec& {
              return static_cast<const Entry*>(table)[i].spec();
          }),
          fieldCount(N),
          withConstructor(constructor == WithConstructor) {
        static_assert(N <= kMaxFields, "too many fields for one cache");
    }
    // The cache of a class with no fields the bridge uses, only static
    // methods it calls.
    template <std::size_t M>
    constexpr RecordIds(const char* className, const MethodSpec (&methods)[M])
        : className(className),
          table(nullptr),
          specAt(nullptr),
          fieldCount(0),
          withConstructor(false),
          methods(methods),
          methodCount(M) {
        static_assert(M <= kMaxMethods, "too many methods for one cache");
    }
    RecordIds(const RecordIds&) = delete;
    RecordIds& operator=(const RecordIds&) = delete;

    // Fills the cache if it is not filled yet; true when it is filled. If the
    // class, a field or the constructor cannot be found, the cache stays
    // empty (a later call tries again), no exception is left pending and the
    // result is false. Safe when several threads make the first call: one
    // fills, the others wait, and no thread sees the cache filled before
    // every ID is stored.
    bool Ensure(JNIEnv* env);

    bool Filled() const { return filled.load(std::memory_order_acquire); }
    // Valid once Ensure returned true, while a native method of the API runs.
    jclass Class() const { return cls; }
    jfieldID Field(std::size_t index) const { return ids[index]; }
    jmethodID Constructor() const { return constructorId; }
    jmethodID StaticMethod(std::size_t index) const { return methodIds[index]; }
    const char* ClassName() const { return className; }
    std::size_t FieldCount() const { return fieldCount; }
    const FieldSpec& Spec(std::size_t index) const { return specAt(table, index); }

private:
    friend void ReleaseIds(JNIEnv* env);

    const char* className;
    const void* table;
    const FieldSpec& (*specAt)(const void* table, std::size_t index);
    std::size_t fieldCount;
    bool withConstructor;
    const MethodSpec* methods = nullptr;
    std::size_t methodCount = 0;
    std::atomic<bool> filled{false};
    jclass cls = nullptr;  // a weak global reference
    jfieldID ids[kMaxFields] = {};
    jmethodID constructorId = nullptr;
    jmethodID methodIds[kMaxMethods] = {};
    RecordIds* nextFilled = nullptr;  // the list of filled caches
};

// Empties every filled cache and deletes its class reference, drops the
// string-buffer protocol's class and the pooled result buffers
// (bridge/result_buffer.h): what the library holds of the virtual
// machine. For JNI_OnUnload, when no native method can run any more.
void ReleaseIds(JNIEnv* env);
// True when some cache holds a reference (so ReleaseIds has work).
bool HoldsIds();

// The string-buffer protocol's part of ReleaseIds (bridge/string_buffer.cpp).
void ReleaseStringBufferIds(JNIEnv* env);
bool HoldsStringBufferIds();

}  // namespace tzbridge
