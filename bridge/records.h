// Shared records of the Java bridge and the rules every native method
// follows to move numbers, records and texts between Java and the runtime.
//
// Numbers: a native unsigned 32-bit value travels in a Java long (Low32 in,
// ZeroExtend out); signed 32-bit fields (names beginning with "l") are
// sign-extended (SignExtend); 16-bit values travel in a short, bit for bit.
//
// Records: the native layouts below are what the runtime reads and writes
// (little-endian, natural alignment). The Java record classes are nested in
// com/morvane/TzJavaApi; their class and field IDs are cached process-wide in
// RecordIds objects filled on first use.
//
// Failures: a native method never leaves a Java exception pending unless the
// virtual machine raises one that is documented for the method. A record
// object, nested object or class that cannot be had fails the call cleanly:
// FailCall() sets the runtime's last error to 4 and gives the result 0.
#pragma once

#include <jni.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "bridge/native_records.h"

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
// Texts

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
// Native records

// The layouts themselves are in bridge/native_records.h, which the
// simulated runtime shares.

// ---------------------------------------------------------------------------
// Identifier caches

struct FieldSpec {
    const char* name;
    const char* signature;
};

// The global class reference, the field IDs (in the order given) and
// optionally the no-argument constructor of one Java record class, looked up
// once per process. Declare one per record class as a namespace-scope object
// (constant-initialised, so usable from any thread at any time):
//   constexpr FieldSpec kFooFields[] = {{"flCtrl", "J"}, {"usVersion", "S"}};
//   RecordIds FooIds("com/morvane/TzJavaApi$TZBFOO", kFooFields, RecordIds::WithConstructor);
class RecordIds {
public:
    static constexpr std::size_t kMaxFields = 16;
    enum Constructor { NoConstructor, WithConstructor };

    template <std::size_t N>
    constexpr RecordIds(const char* className, const FieldSpec (&fields)[N], Constructor constructor = NoConstructor)
        : className(className), specs(fields), fieldCount(N), withConstructor(constructor == WithConstructor) {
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
    // Valid once Ensure returned true.
    jclass Class() const { return cls; }
    jfieldID Field(std::size_t index) const { return ids[index]; }
    jmethodID Constructor() const { return constructorId; }
    const char* ClassName() const { return className; }

private:
    const char* className;
    const FieldSpec* specs;
    std::size_t fieldCount;
    bool withConstructor;
    std::atomic<bool> filled{false};
    jclass cls = nullptr;
    jfieldID ids[kMaxFields] = {};
    jmethodID constructorId = nullptr;
};

// Caches of the shared records; field indexes in lookup order. The serial
// and box-entry caches hold the no-argument constructor too (list elements
// are created with it).
extern RecordIds TzbSerialIds;
enum TzbSerialField { kSerial_ulSerial, kSerial_usMask, kSerial_usReserved };
extern RecordIds TzbBoxEntryIds;
enum TzbBoxEntryField { kBoxEntry_flCtrl, kBoxEntry_ulFirmCode, kBoxEntry_ulUserCode, kBoxEntry_ulData1, kBoxEntry_ulData2 };
extern RecordIds TzbOpenEntryIds;
enum TzbOpenEntryField {
    kOpenEntry_flCtrl,
    kOpenEntry_htzbsys,
    kOpenEntry_lPort,
    kOpenEntry_pszPort,
    kOpenEntry_tzbsr,
    kOpenEntry_usVersion,
    kOpenEntry_usEntry,
    kOpenEntry_ulFirmCode,
    kOpenEntry_ulUserCode
};

bool EnsureTzbSerialIds(JNIEnv* env);
bool EnsureTzbBoxEntryIds(JNIEnv* env);

// ---------------------------------------------------------------------------
// Readers and write-backs. Each returns false, with no exception pending,
// when the object (or a nested object it needs) is null or its class cannot
// be had; the native method then fails the call with FailCall.

// Zeroes the native record and fills it from the Java TZBSERIAL.
bool ReadTzbSerial(JNIEnv* env, jobject serial, TZBSERIAL* record);
// Zeroes all 48 bytes and fills them from the Java TZBOPENENTRY; pszPort
// stays null (the Java StringBuffer is not read); tzbsr is read from the
// nested TZBSERIAL object, which must not be null.
bool ReadTzbOpenEntry(JNIEnv* env, jobject entry, TZBOPENENTRY* record);

// Sets the three fields of a Java TZBSERIAL.
bool WriteTzbSerial(JNIEnv* env, jobject serial, const TZBSERIAL& record);
// Sets the five fields of a Java TZBBOXENTRY (zero-extended).
bool WriteTzbBoxEntry(JNIEnv* env, jobject entry, const TZBBOXENTRY& record);

// How WriteTzbOpenEntry delivers the port text.
enum class PortText { Append, ClearThenAppend };
// Writes a native TZBOPENENTRY back into a Java one, looking the IDs up on
// this call: the numbers (lPort sign-extended), the port text into the
// StringBuffer held in pszPort (null buffer: skipped), and the serial record
// into the object held in tzbsr (null object: skipped). `operation` names
// the call in the string-buffer messages.
bool WriteTzbOpenEntry(JNIEnv* env, jobject entry, const TZBOPENENTRY& record, PortText portText,
                       const char* operation);

// ---------------------------------------------------------------------------
// String buffers: the one protocol for text between native methods and a
// java/lang/StringBuffer. The class and its methods are looked up on first
// use and kept once found (a system class, never unloaded); a lookup that
// fails is tried again by the next call. Each call whose class or method
// cannot be found prints one line on standard output:
//   "error getting class; [<operation>]"
//   "error by getting toString method ID; [<operation>]" (setLength, append)

enum class StringBufferResult {
    Done,        // the operation was carried out
    NoClass,     // java/lang/StringBuffer not found (message printed)
    NullBuffer,  // the buffer object is null (nothing printed)
    NoMethod,    // the method not found (message printed)
    Failed,      // the object is no StringBuffer, or the virtual machine failed
                 // the call (its exception cleared)
};

// Copies the buffer's text as modified UTF-8 into `text` and terminates it.
// A text longer than capacity - 1 bytes is cut to capacity - 1 bytes; nothing
// is written past `capacity`. `text` is untouched unless the result is Done.
StringBufferResult StringBufferRead(JNIEnv* env, jobject buffer, const char* operation, char* text,
                                    std::size_t capacity);
// Empties the buffer (setLength(0)).
StringBufferResult StringBufferClear(JNIEnv* env, jobject buffer, const char* operation);
// Appends a Java string made from the zero-terminated modified UTF-8 text; a
// null text appends nothing (the result is then Done).
StringBufferResult StringBufferAppend(JNIEnv* env, jobject buffer, const char* operation, const char* text);
