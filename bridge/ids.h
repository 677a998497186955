// Identifier caches: the class, field IDs and constructor of one Java record
// class, looked up once and kept until the library is unloaded; and the lookup descriptions
// they are filled from (ClassLookups), which name everything the bridge can
// look up.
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

// A field of a record class: its name and the signature it is looked up
// with. A field whose Java type declarations differ on has a second
// signature, tried when the first finds nothing (TZMCLUSTER.idCluster:
// "J", else "S"); the first is the type of the API jar's own field.
struct FieldSpec {
    const char* name;
    const char* signature;
    const char* alternative = nullptr;

    constexpr const FieldSpec& spec() const { return *this; }
};

// A field as one class declares it: its ID and the letter of the signature
// it was found with ('J', 'S', 'B', 'L', '['), which tells the setter.
struct FieldRef {
    jfieldID id = nullptr;
    char type = 0;
};

// A method of a class the bridge looks up (an instance method, a
// constructor "<init>" or a static method).
struct MethodSpec {
    const char* name;
    const char* signature;
};

// A field table: an array whose entries begin with a FieldSpec (a plain
// FieldSpec table, or the Field<Record> tables of bridge/records.h).
class FieldTable {
public:
    constexpr FieldTable() = default;
    template <class Entry, std::size_t N>
    constexpr FieldTable(const Entry (&fields)[N])  // NOLINT: implicit on purpose
        : table(fields),
          specAt([](const void* table, std::size_t i) -> const FieldSpec& {
              return static_cast<const Entry*>(table)[i].spec();
          }),
          count(N) {}

    std::size_t Count() const { return count; }
    const FieldSpec& operator[](std::size_t index) const { return specAt(table, index); }

private:
    const void* table = nullptr;
    const FieldSpec& (*specAt)(const void* table, std::size_t index) = nullptr;
    std::size_t count = 0;
};

class MethodTable {
public:
    constexpr MethodTable() = default;
    template <std::size_t M>
    constexpr MethodTable(const MethodSpec (&methods)[M])  // NOLINT: implicit on purpose
        : methods(methods), count(M) {}

    std::size_t Count() const { return count; }
    const MethodSpec& operator[](std::size_t index) const { return methods[index]; }

private:
    const MethodSpec* methods = nullptr;
    std::size_t count = 0;
};

// Everything the bridge looks up on one Java class: the class by name, its
// fields, its instance methods (constructors included) and its static
// methods. The bridge makes its JNI lookups through these members only
// (bridge/ids.cpp is the one source that calls FindClass, GetFieldID,
// GetMethodID or GetStaticMethodID), so the descriptions name every class,
// field and method the library can look up.
//
// Each description joins one list when it is constructed: declare it as a
// namespace-scope object (or a function's static object, which joins when
// the function first runs), never on the stack. The namespace-scope ones
// join during static initialisation, before any native method can run, and
// nothing is added to a call. The list is what the JNI description for
// ahead-of-time Java compilers is printed from (bridge/tool/jni_config.cpp).
class ClassLookups {
public:
    ClassLookups(const char* className, FieldTable fields, MethodTable methods = {}, MethodTable staticMethods = {});
    ClassLookups(const ClassLookups&) = delete;
    ClassLookups& operator=(const ClassLookups&) = delete;

    const char* ClassName() const { return className; }
    const FieldTable& Fields() const { return fields; }
    const MethodTable& Methods() const { return methods; }
    const MethodTable& StaticMethods() const { return staticMethods; }

    // The lookups: a new local reference to the class, the ID of field,
    // method or static method `index` in `cls` (the class or a subclass).
    // Null, with the virtual machine's exception pending, when not found.
    // A field with an alternative signature is looked up with it when the
    // first finds nothing; the result tells which one was found.
    jclass FindClass(JNIEnv* env) const;
    FieldRef FieldId(JNIEnv* env, jclass cls, std::size_t index) const;
    jmethodID MethodId(JNIEnv* env, jclass cls, std::size_t index) const;
    jmethodID StaticMethodId(JNIEnv* env, jclass cls, std::size_t index) const;

    // The list of every description constructed so far, newest first.
    static const ClassLookups* First();
    const ClassLookups* Next() const { return next; }

private:
    const char* className;
    FieldTable fields;
    MethodTable methods;
    MethodTable staticMethods;
    const ClassLookups* next = nullptr;
};

// The cache of one record class. Declare one per record class as a
// namespace-scope object (its lookups join the list of ClassLookups), from
// a table whose entries begin with a FieldSpec (a plain FieldSpec table, or
// the Field<Record> tables of bridge/records.h):
//   constexpr FieldSpec kFooFields[] = {{"flCtrl", "J"}, {"usVersion", "S"}};
//   RecordIds FooIds("com/morvane/TzJavaApi$TZBFOO", kFooFields, RecordIds::WithConstructor);
// The object is filled by the first Ensure, so it may be used from any
// thread once the library is loaded.
class RecordIds {
public:
    static constexpr std::size_t kMaxFields = 16;
    enum Constructor { NoConstructor, WithConstructor };

    template <class Entry, std::size_t N>
    RecordIds(const char* className, const Entry (&fields)[N], Constructor constructor = NoConstructor)
        : lookups(className, fields, constructor == WithConstructor ? MethodTable(kNoArgumentConstructor) : MethodTable{}) {
        static_assert(N <= kMaxFields, "too many fields for one cache");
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
    // The field with the letter of the signature it was found with.
    FieldRef Ref(std::size_t index) const { return {ids[index], types[index]}; }
    jmethodID Constructor() const { return constructorId; }
    const char* ClassName() const { return lookups.ClassName(); }
    std::size_t FieldCount() const { return lookups.Fields().Count(); }
    const FieldSpec& Spec(std::size_t index) const { return lookups.Fields()[index]; }
    const ClassLookups& Lookups() const { return lookups; }

private:
    friend void ReleaseIds(JNIEnv* env);
    static constexpr MethodSpec kNoArgumentConstructor[] = {{"<init>", "()V"}};

    ClassLookups lookups;
    std::atomic<bool> filled{false};
    jclass cls = nullptr;  // a weak global reference
    jfieldID ids[kMaxFields] = {};
    char types[kMaxFields] = {};
    jmethodID constructorId = nullptr;
    RecordIds* nextFilled = nullptr;  // the list of filled caches
};

// Empties every filled cache and deletes its class reference, and drops the
// string-buffer protocol's class: what the library holds of the virtual
// machine. For JNI_OnUnload, when no native method can run any more.
void ReleaseIds(JNIEnv* env);
// True when some cache holds a reference (so ReleaseIds has work).
bool HoldsIds();

// The string-buffer protocol's part of ReleaseIds (bridge/string_buffer.cpp).
void ReleaseStringBufferIds(JNIEnv* env);
bool HoldsStringBufferIds();

}  // namespace tzbridge
