// The small JNI helpers every native method of the bridge uses: numbers
// between Java and the runtime, failing a call, Java text for the runtime,
// local references that delete themselves, and bounds checks of arrays and
// native result buffers.
//
// Numbers: a native unsigned 32-bit value travels in a Java long (Low32 in,
// ZeroExtend out); signed 32-bit fields (names beginning with "l") are
// sign-extended (SignExtend); 16-bit values travel in a short, bit for bit.
//
// Failures: a native method never leaves a Java exception pending unless the
// virtual machine raises one that is documented for the method. A record
// object, nested object or class that cannot be had fails the call cleanly:
// FailCall() sets the runtime's last error to 4 and gives the result 0.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tzbridge {

// ---------------------------------------------------------------------------
// Numbers

inline std::uint32_t Low32(jlong value) { return static_cast<std::uint32_t>(value); }
inline jlong ZeroExtend(std::uint32_t value) { return static_cast<jlong>(value); }
inline jlong SignExtend(std::uint32_t value) { return static_cast<jlong>(static_cast<std::int32_t>(value)); }

// The runtime's code for an argument that does not fit the form.
constexpr std::uint32_t kErrorInvalidParameter = 4;

// Sets the runtime's last error to 4 (TzbSetLastError) after clearing any
// pending Java exception, and returns 0: the result of a call that fails
// because of what Java handed in.
jint FailCall(JNIEnv* env);

// ---------------------------------------------------------------------------
// Java text

// The modified UTF-8 text of a Java String, held for the length of a runtime
// call and released by the destructor (on every path). A null String gives a
// null pointer; Failed() tells that the virtual machine could not give the
// text (out of memory: its exception is then pending, FailCall clears it).
class JavaText {
public:
    JavaText(JNIEnv* env, jstring string);
    ~JavaText();
    JavaText(const JavaText&) = delete;
    JavaText& operator=(const JavaText&) = delete;

    const char* Chars() const { return chars; }
    // The text as the runtime's pointer argument (the runtime only reads it).
    void* Pointer() const { return const_cast<char*>(chars); }
    bool Failed() const { return string != nullptr && chars == nullptr; }

private:
    JNIEnv* env;
    jstring string;
    const char* chars = nullptr;
};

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

// A frame of local references for a loop that makes more of them than the
// virtual machine's sixteen: one push and one pop instead of a deletion per
// reference. Ok() is false (exception cleared) when the frame cannot be had.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env(env), pushed(env->PushLocalFrame(capacity) == 0) {
        if (!pushed) env->ExceptionClear();
    }
    ~LocalFrame() {
        if (pushed) env->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    bool Ok() const { return pushed; }

private:
    JNIEnv* env;
    bool pushed;
};

// ---------------------------------------------------------------------------
// Bounds

// True when the array is not null and holds at least `count` elements.
inline bool ArrayHolds(JNIEnv* env, jarray array, jsize count) {
    return array != nullptr && env->GetArrayLength(array) >= count;
}

// Copies a record of type T out of a byte buffer (the runtime's result
// buffers are plain bytes; records inside them need not be aligned).
template <class T>
T RecordAt(const std::uint8_t* buffer, std::size_t offset) {
    T record;
    std::memcpy(&record, buffer + offset, sizeof record);
    return record;
}

// The zero-terminated text that starts `offset` bytes into a buffer of
// `size` bytes, or null when the offset or the text's end lies outside the
// buffer.
const char* TextInside(const std::uint8_t* buffer, std::size_t size, std::size_t offset);

}  // namespace tzbridge
