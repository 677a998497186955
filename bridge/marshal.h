// Helpers the families of native methods share on top of records.h: typed
// access to the fields of a cached record class, local references that
// delete themselves, the checks that keep Java input and runtime results
// inside their buffers, and the text exchange with a StringBuffer through a
// fixed 256-byte native buffer.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bridge/records.h"

// ---------------------------------------------------------------------------
// Local references

// A local reference deleted when it leaves scope, so loops over array
// elements and early returns never pile up references.
template <class T = jobject>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env(env), ref(ref) {}
    ~LocalRef() {
        if (ref != nullptr) env->DeleteLocalRef(ref);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T Get() const { return ref; }
    explicit operator bool() const { return ref != nullptr; }

private:
    JNIEnv* env;
    T ref;
};

// ---------------------------------------------------------------------------
// Record objects

// True when `object` is not null, the cache of its record class can be
// filled and the object is an instance of that class (an Object parameter
// may hold anything).
bool IsRecord(JNIEnv* env, jobject object, RecordIds& ids);

// The fields of one Java record object, by the field indexes of its cache.
class JavaRecord {
public:
    JavaRecord(JNIEnv* env, jobject object, const RecordIds& ids) : env(env), object(object), ids(ids) {}

    void SetU32(std::size_t field, std::uint32_t value) const {
        env->SetLongField(object, ids.Field(field), ZeroExtend(value));
    }
    void SetS32(std::size_t field, std::uint32_t value) const {
        env->SetLongField(object, ids.Field(field), SignExtend(value));
    }
    void SetU16(std::size_t field, std::uint16_t value) const {
        env->SetShortField(object, ids.Field(field), static_cast<jshort>(value));
    }
    void SetU8(std::size_t field, std::uint8_t value) const {
        env->SetByteField(object, ids.Field(field), static_cast<jbyte>(value));
    }
    std::uint16_t GetU16(std::size_t field) const {
        return static_cast<std::uint16_t>(env->GetShortField(object, ids.Field(field)));
    }
    // A new local reference to the object held in the field (may be null).
    template <class T = jobject>
    T GetObject(std::size_t field) const {
        return static_cast<T>(env->GetObjectField(object, ids.Field(field)));
    }
    void SetObject(std::size_t field, jobject value) const { env->SetObjectField(object, ids.Field(field), value); }

private:
    JNIEnv* env;
    jobject object;
    const RecordIds& ids;
};

// True when the array is not null and holds at least `count` elements.
inline bool ArrayHolds(JNIEnv* env, jarray array, jsize count) {
    return array != nullptr && env->GetArrayLength(array) >= count;
}

// A new local reference to element `index` of the array. A null element is
// replaced by a new object of the record class, made with its no-argument
// constructor (the cache must be filled with WithConstructor). Null, with no
// exception pending, when the virtual machine cannot make or store it.
jobject ElementOrNew(JNIEnv* env, jobjectArray array, jsize index, const RecordIds& ids);

// ---------------------------------------------------------------------------
// Native buffers

// Copies a record of type T out of a byte buffer (the runtime's result
// buffers are plain bytes; records inside them need not be aligned).
template <class T>
T RecordAt(const std::uint8_t* buffer, std::size_t offset) {
    T record;
    std::memcpy(&record, buffer + offset, sizeof record);
    return record;
}

// The record forms of the queries: `out` must be an object of the cached
// record class (FailCall otherwise, the runtime not called). The runtime
// fills a zeroed native Record through call(Record* record, std::uint32_t
// size); on a non-zero result deliver(const JavaRecord& java, const Record&
// record) writes it into the Java object and returns false when the virtual
// machine refused (the call then fails with FailCall). The result is the
// runtime's, or 0 for a refused call.
template <class Record, class Call, class Deliver>
std::uint32_t QueryRecord(JNIEnv* env, jobject out, RecordIds& ids, Call call, Deliver deliver) {
    if (!IsRecord(env, out, ids)) return FailCall(env);
    Record record{};
    const std::uint32_t result = call(&record, static_cast<std::uint32_t>(sizeof record));
    if (result == 0) return 0;
    if (!deliver(JavaRecord(env, out, ids), record)) return FailCall(env);
    return result;
}

// Size of the result buffer of the forms that describe an opened entry: a
// TZBOPENENTRY at its start, room for the runtime behind it.
constexpr std::size_t kOpenEntryResultSize = 80;

// The forms that describe an opened entry: the runtime fills a zeroed
// buffer of kOpenEntryResultSize bytes through call(void* buffer,
// std::uint32_t size); on a non-zero result the TZBOPENENTRY at its start is
// written back into the Java object (WriteTzbOpenEntry with `portText` and
// `operation`). A null entry object fails the call with FailCall. The result
// is the runtime's, or 0 for a refused call.
template <class Call>
std::uint32_t QueryOpenEntry(JNIEnv* env, jobject entry, PortText portText, const char* operation, Call call) {
    if (!IsRecord(env, entry, TzbOpenEntryIds)) return FailCall(env);
    alignas(8) std::uint8_t buffer[kOpenEntryResultSize] = {};
    const std::uint32_t result = call(buffer, static_cast<std::uint32_t>(sizeof buffer));
    if (result != 0) WriteTzbOpenEntry(env, entry, RecordAt<TZBOPENENTRY>(buffer, 0), portText, operation);
    return result;
}

// The zero-terminated text that starts `offset` bytes into a buffer of
// `size` bytes, or null when the offset or the text's end lies outside the
// buffer.
const char* TextInside(const std::uint8_t* buffer, std::size_t size, std::size_t offset);

// ---------------------------------------------------------------------------
// Text through a fixed native buffer

// Capacity of the native text buffers handed to the runtime.
constexpr std::uint32_t kRuntimeTextSize = 256;

// A native text buffer of kRuntimeTextSize bytes, zeroed, with one guard
// byte behind it so that a Java text too long for the buffer is recognised
// instead of cut.
struct RuntimeText {
    char chars[kRuntimeTextSize + 1] = {};

    void* Pointer() { return chars; }
    // Terminates what the runtime left, so it is never read past the buffer.
    const char* Result() {
        chars[kRuntimeTextSize - 1] = '\0';
        return chars;
    }
};

enum class TextInput {
    Read,        // the text is in the buffer (or nothing was there to read)
    NoClass,     // java/lang/StringBuffer not found (message printed)
    NullBuffer,  // the buffer object is null
    Refused,     // no StringBuffer, a text of more than 255 bytes, or a failure of the virtual machine
};

// StringBufferRead into the native buffer; a text that does not fit with
// its terminating zero is refused and the native buffer is zeroed again.
TextInput ReadRuntimeText(JNIEnv* env, jobject buffer, const char* operation, RuntimeText& text);

// The text exchange through a StringBuffer: read its text into the native
// buffer, empty it, call the runtime with the buffer and its capacity, and
// on a non-zero result append what the runtime left. `call` is invoked as
// call(void* text, std::uint32_t size) and returns the runtime result. A
// refused text fails the call (result 0, last error 4) before anything is
// cleared or called.
template <class Call>
jint ExchangeText(JNIEnv* env, jobject buffer, const char* operation, Call call) {
    RuntimeText text;
    if (ReadRuntimeText(env, buffer, operation, text) == TextInput::Refused) return FailCall(env);
    StringBufferClear(env, buffer, operation);
    const std::uint32_t result = call(text.Pointer(), kRuntimeTextSize);
    if (result == 0) return 0;
    StringBufferAppend(env, buffer, operation, text.Result());
    return static_cast<jint>(result);
}
