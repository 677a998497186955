// Records between Java and the runtime, each declared once: one table entry
// per field, carrying the Java field's name and signature, the native member
// and the conversion between them, e.g.
//   {"ulSerial", "J", &TZBSERIAL::ulSerial, U32}
// The table fills the record's identifier cache (bridge/ids.h) and drives
// reading a Java object into the native record (ReadRecord) and writing the
// native record back (WriteRecord), field by field in table order. Fields
// with no native number (texts, nested objects, arrays) have no member; the
// family that owns the record handles them through a callback at their place
// in the order.
//
// The native layouts are in runtime/native_records.h, which the simulated
// runtime shares. The Java record classes are nested in com/morvane/TzJavaApi.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "bridge/ids.h"
#include "bridge/jni_util.h"
#include "runtime/native_records.h"
#include "bridge/string_buffer.h"

namespace tzbridge {

// How a native number becomes a Java field and back. The Java field's type
// is the one it was found with (FieldRef::type): a 16-bit value in a field
// found as a long is zero-extended into it, and its low 16 bits are read.
enum Conversion {
    Object,  // a Java object (text, array, nested record): handled by the family
    U32,    // unsigned 32 bits in a long: low 32 bits in, zero-extended out
    S32,    // signed 32 bits in a long: low 32 bits in, sign-extended out
    U16,    // 16 bits in a short, bit for bit
    U8,     // 8 bits in a byte, bit for bit
};

// Sets the number field `field` (of the Java type its letter names) to the
// native value.
inline void SetNumberField(JNIEnv* env, jobject object, FieldRef field, Conversion conversion, std::uint32_t value) {
    switch (field.type) {
    case 'J':
        env->SetLongField(object, field.id, conversion == S32 ? SignExtend(value) : ZeroExtend(value));
        break;
    case 'S':
        env->SetShortField(object, field.id, static_cast<jshort>(value));
        break;
    case 'B':
        env->SetByteField(object, field.id, static_cast<jbyte>(value));
        break;
    default:
        break;  // no number field: the tables give none
    }
}

// The number field's value as native bits (the low 32 bits of a long, a
// short or byte bit for bit).
inline std::uint32_t NumberField(JNIEnv* env, jobject object, FieldRef field) {
    switch (field.type) {
    case 'J':
        return Low32(env->GetLongField(object, field.id));
    case 'S':
        return static_cast<std::uint16_t>(env->GetShortField(object, field.id));
    case 'B':
        return static_cast<std::uint8_t>(env->GetByteField(object, field.id));
    default:
        return 0;
    }
}

template <class Record>
struct Field {
    FieldSpec java;
    Conversion conversion = Object;
    std::uint32_t Record::*u32 = nullptr;
    std::int32_t Record::*s32 = nullptr;
    std::uint16_t Record::*u16 = nullptr;
    std::uint8_t Record::*u8 = nullptr;

    constexpr Field(const char* name, const char* signature) : java{name, signature} {}
    constexpr Field(const char* name, const char* signature, std::uint32_t Record::*member, Conversion conversion)
        : java{name, signature}, conversion(conversion), u32(member) {}
    constexpr Field(const char* name, const char* signature, std::int32_t Record::*member, Conversion conversion)
        : java{name, signature}, conversion(conversion), s32(member) {}
    constexpr Field(const char* name, const char* signature, std::uint16_t Record::*member, Conversion conversion,
                    const char* alternative = nullptr)
        : java{name, signature, alternative}, conversion(conversion), u16(member) {}
    constexpr Field(const char* name, const char* signature, std::uint8_t Record::*member, Conversion conversion)
        : java{name, signature}, conversion(conversion), u8(member) {}

    constexpr const FieldSpec& spec() const { return java; }

    // The native value as its 32 bits.
    std::uint32_t Native(const Record& record) const {
        if (u32) return record.*u32;
        if (s32) return static_cast<std::uint32_t>(record.*s32);
        if (u16) return record.*u16;
        return u8 ? record.*u8 : 0;
    }
    void SetNative(Record& record, std::uint32_t value) const {
        if (u32) record.*u32 = value;
        if (s32) record.*s32 = static_cast<std::int32_t>(value);
        if (u16) record.*u16 = static_cast<std::uint16_t>(value);
        if (u8) record.*u8 = static_cast<std::uint8_t>(value);
    }
};

// A record class: its cache and its table.
template <class Record, std::size_t N>
struct RecordType {
    RecordIds& ids;
    const Field<Record> (&fields)[N];
};

template <class Record, std::size_t N>
constexpr RecordType<Record, N> MakeRecordType(RecordIds& ids, const Field<Record> (&fields)[N]) {
    return {ids, fields};
}

// Writes the native record into the Java object, field by field in table
// order, with the fields refOf(index) (FieldRef); `other(index)` is called
// at the place of each field without a native number.
template <class Record, class RefOf, class Other>
void WriteFields(JNIEnv* env, jobject object, const Field<Record>* fields, std::size_t count, RefOf refOf,
                 const Record& record, Other other) {
    for (std::size_t i = 0; i < count; ++i) {
        const Field<Record>& field = fields[i];
        if (field.conversion == Object)
            other(i);
        else
            SetNumberField(env, object, refOf(i), field.conversion, field.Native(record));
    }
}

// WriteFields with the fields of the record's cache, which must be filled.
template <class Record, std::size_t N, class Other>
void WriteRecord(JNIEnv* env, jobject object, const RecordType<Record, N>& type, const Record& record,
                 Other other) {
    WriteFields(env, object, type.fields, N, [&](std::size_t i) { return type.ids.Ref(i); }, record, other);
}

template <class Record, std::size_t N>
void WriteRecord(JNIEnv* env, jobject object, const RecordType<Record, N>& type, const Record& record) {
    WriteRecord(env, object, type, record, [](std::size_t) {});
}

// Fills the native record from the Java object's number fields in table
// order (`other(index)` at the others, as for WriteRecord). The caller zeroes
// the record first. The cache must be filled.
template <class Record, std::size_t N, class Other>
void ReadRecord(JNIEnv* env, jobject object, const RecordType<Record, N>& type, Record& record, Other other) {
    for (std::size_t i = 0; i < N; ++i) {
        const Field<Record>& field = type.fields[i];
        if (field.conversion == Object)
            other(i);
        else
            field.SetNative(record, NumberField(env, object, type.ids.Ref(i)));
    }
}

// ---------------------------------------------------------------------------
// Record objects

// True when `object` is not null, the cache of its record class can be
// filled and the object is an instance of that class (an Object parameter
// may hold anything).
bool IsRecord(JNIEnv* env, jobject object, RecordIds& ids);
// IsRecord for a parameter declared with the record class, whose type the
// virtual machine has checked: no instance check.
inline bool IsDeclaredRecord(JNIEnv* env, jobject object, RecordIds& ids) {
    return object != nullptr && ids.Ensure(env);
}

// A new local reference to the object held in an object field (may be null).
template <class T = jobject>
T ObjectField(JNIEnv* env, jobject object, const RecordIds& ids, std::size_t field) {
    return static_cast<T>(env->GetObjectField(object, ids.Field(field)));
}

// A new local reference to element `index` of the array, which must lie
// below the array's length. A null element is
// replaced by a new object of the record class, made with its no-argument
// constructor (the cache must be filled with WithConstructor). Null, with no
// exception pending, when the virtual machine cannot make or store it.
jobject ElementOrNew(JNIEnv* env, jobjectArray array, jsize index, const RecordIds& ids);

// ---------------------------------------------------------------------------
// The shared records

extern RecordIds TzbSerialIds;
extern RecordIds TzbBoxEntryIds;
extern RecordIds TzbOpenEntryIds;

bool EnsureTzbSerialIds(JNIEnv* env);
bool EnsureTzbBoxEntryIds(JNIEnv* env);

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
// Writes a native TZBOPENENTRY back into a Java one: the numbers (lPort
// sign-extended), the port text into the StringBuffer held in pszPort (null
// buffer: skipped), and the serial record into the object held in tzbsr
// (null object: skipped). The field IDs are those of the object's own class:
// the cached ones for a TZBOPENENTRY, looked up on this call for an object
// of a subclass. `operation` names the call in the string-buffer messages.
bool WriteTzbOpenEntry(JNIEnv* env, jobject entry, const TZBOPENENTRY& record, PortText portText,
                       const char* operation);

// ---------------------------------------------------------------------------
// Query shapes shared by the families

// The record forms of the queries: `out` must be an object of the record
// class (FailCall otherwise, the runtime not called). The runtime fills a
// zeroed native Record through call(Record* record, std::uint32_t size); on
// a non-zero result deliver(const Record& record) writes it into the Java
// object and returns false when the virtual machine refused (the call then
// fails with FailCall). The result is the runtime's, or 0 for a refused call.
template <class Record, class Call, class Deliver>
std::uint32_t QueryRecord(JNIEnv* env, jobject out, RecordIds& ids, Call call, Deliver deliver) {
    if (!IsRecord(env, out, ids)) return FailCall(env);
    Record record{};
    const std::uint32_t result = call(&record, static_cast<std::uint32_t>(sizeof record));
    if (result == 0) return 0;
    if (!deliver(record)) return FailCall(env);
    return result;
}

// The record forms whose record is only numbers: written back from its table.
template <class Record, std::size_t N, class Call>
std::uint32_t QueryNumbers(JNIEnv* env, jobject out, const RecordType<Record, N>& type, Call call) {
    return QueryRecord<Record>(env, out, type.ids, call, [&](const Record& record) {
        WriteRecord(env, out, type, record);
        return true;
    });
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

}  // namespace tzbridge
