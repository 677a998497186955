#include "bridge/records.h"

#include <cstring>

namespace tzbridge {
namespace {

// U16 keeps the bits, not the sign: a usMask of 0xFFFF becomes -1 in the Java short and is read
// back as 0xFFFF.
constexpr Field<TZBSERIAL> kSerialFields[] = {
    {"ulSerial", "J", &TZBSERIAL::ulSerial, U32},
    {"usMask", "S", &TZBSERIAL::usMask, U16},
    {"usReserved", "S", &TZBSERIAL::usReserved, U16},
};
constexpr Field<TZBBOXENTRY> kBoxEntryFields[] = {
    {"flCtrl", "J", &TZBBOXENTRY::flCtrl, U32},     {"ulFirmCode", "J", &TZBBOXENTRY::ulFirmCode, U32},
    {"ulUserCode", "J", &TZBBOXENTRY::ulUserCode, U32}, {"ulData1", "J", &TZBBOXENTRY::ulData1, U32},
    {"ulData2", "J", &TZBBOXENTRY::ulData2, U32},
};
// pszPort and tzbsr are handled at their place by the reader and writer.
constexpr std::size_t kOpenEntry_pszPort = 3;
// Both indexes count rows of kOpenEntryFields from zero (flCtrl 0, htzbsys 1, lPort 2), so a row
// inserted or moved above them means changing them too.
constexpr std::size_t kOpenEntry_tzbsr = 4;
// The two rows without a member keep the default conversion Object, which makes ReadRecord and
// WriteFields call back with the row's index instead of copying a number.
constexpr Field<TZBOPENENTRY> kOpenEntryFields[] = {
    {"flCtrl", "J", &TZBOPENENTRY::flCtrl, U32},
    {"htzbsys", "J", &TZBOPENENTRY::htzbsys, U32},
    {"lPort", "J", &TZBOPENENTRY::lPort, S32},
    {"pszPort", "Ljava/lang/StringBuffer;"},
    {"tzbsr", "Lcom/morvane/TzJavaApi$TZBSERIAL;"},
    {"usVersion", "S", &TZBOPENENTRY::usVersion, U16},
    {"usEntry", "S", &TZBOPENENTRY::usEntry, U16},
    {"ulFirmCode", "J", &TZBOPENENTRY::ulFirmCode, U32},
    {"ulUserCode", "J", &TZBOPENENTRY::ulUserCode, U32},
};

}  // namespace

RecordIds TzbSerialIds("com/morvane/TzJavaApi$TZBSERIAL", kSerialFields, RecordIds::WithConstructor);
RecordIds TzbBoxEntryIds("com/morvane/TzJavaApi$TZBBOXENTRY", kBoxEntryFields, RecordIds::WithConstructor);
// Has no WithConstructor, so this cache cannot serve ElementOrNew.
RecordIds TzbOpenEntryIds("com/morvane/TzJavaApi$TZBOPENENTRY", kOpenEntryFields);

namespace {

constexpr auto kSerial = MakeRecordType(TzbSerialIds, kSerialFields);
constexpr auto kBoxEntry = MakeRecordType(TzbBoxEntryIds, kBoxEntryFields);
constexpr auto kOpenEntry = MakeRecordType(TzbOpenEntryIds, kOpenEntryFields);

// The field IDs of the open-entry fields in an object of a subclass, looked
// up by name on this call; false (no exception pending) if one is missing.
bool LookUpOpenEntryFields(JNIEnv* env, jclass cls, FieldRef (&fields)[RecordIds::kMaxFields]) {
    for (std::size_t i = 0; i < TzbOpenEntryIds.FieldCount(); ++i) {
        fields[i] = TzbOpenEntryIds.Lookups().FieldId(env, cls, i);
        if (fields[i].id == nullptr) {
            env->ExceptionClear();
            return false;
        }
    }
    return true;
}

}  // namespace

bool EnsureTzbSerialIds(JNIEnv* env) { return TzbSerialIds.Ensure(env); }
bool EnsureTzbBoxEntryIds(JNIEnv* env) { return TzbBoxEntryIds.Ensure(env); }

bool IsRecord(JNIEnv* env, jobject object, RecordIds& ids) {
    // The null test has to come first: JNI's IsInstanceOf answers true for a null object, whatever
    // the class. Ensure must precede Class() for the same call.
    return object != nullptr && ids.Ensure(env) && env->IsInstanceOf(object, ids.Class());
}

jobject ElementOrNew(JNIEnv* env, jobjectArray array, jsize index, const RecordIds& ids) {
    // The index lies below the array's length, which no thread can change:
    // the read cannot throw.
    jobject element = env->GetObjectArrayElement(array, index);
    if (element != nullptr) return element;
    element = env->NewObject(ids.Class(), ids.Constructor());
    // An array of a subclass refuses the new object (ArrayStoreException).
    if (element != nullptr) env->SetObjectArrayElement(array, index, element);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (element != nullptr) env->DeleteLocalRef(element);
        return nullptr;
    }
    return element;
}

bool ReadTzbSerial(JNIEnv* env, jobject serial, TZBSERIAL* record) {
    if (serial == nullptr || !EnsureTzbSerialIds(env)) return false;
    std::memset(record, 0, sizeof *record);
    ReadRecord(env, serial, kSerial, *record, [](std::size_t) {});
    return true;
}

bool ReadTzbOpenEntry(JNIEnv* env, jobject entry, TZBOPENENTRY* record) {
    if (entry == nullptr) return false;
    // Once the cache is filled, both Ensure calls are skipped. The nested read does not depend on
    // this line, as ReadTzbSerial ensures its own cache.
    if (!TzbOpenEntryIds.Filled() && (!EnsureTzbSerialIds(env) || !TzbOpenEntryIds.Ensure(env))) return false;
    std::memset(record, 0, sizeof *record);
    bool serialRead = true;
    // ReadRecord returns nothing, so the callback reports a null nested object through serialRead.
    // The numbers after tzbsr are still filled in, but the caller gets false.
    ReadRecord(env, entry, kOpenEntry, *record, [&](std::size_t field) {
        // pszPort stays null: the Java StringBuffer is not read.
        if (field != kOpenEntry_tzbsr || !serialRead) return;
        const LocalRef<> serial(env, ObjectField(env, entry, TzbOpenEntryIds, kOpenEntry_tzbsr));
        serialRead = ReadTzbSerial(env, serial.Get(), &record->tzbsr);
    });
    return serialRead;
}

bool WriteTzbSerial(JNIEnv* env, jobject serial, const TZBSERIAL& record) {
    if (serial == nullptr || !EnsureTzbSerialIds(env)) return false;
    WriteRecord(env, serial, kSerial, record);
    return true;
}

bool WriteTzbBoxEntry(JNIEnv* env, jobject entry, const TZBBOXENTRY& record) {
    if (entry == nullptr || !EnsureTzbBoxEntryIds(env)) return false;
    WriteRecord(env, entry, kBoxEntry, record);
    return true;
}

bool WriteTzbOpenEntry(JNIEnv* env, jobject entry, const TZBOPENENTRY& record, PortText portText,
                       const char* operation) {
    if (entry == nullptr || !EnsureTzbSerialIds(env) || !TzbOpenEntryIds.Ensure(env)) return false;
    // An object of a subclass may hide a field with one of its own: its IDs
    // are those of its own class.
    const LocalRef<jclass> cls(env, env->GetObjectClass(entry));
    FieldRef own[RecordIds::kMaxFields] = {};
    const bool exact = env->IsSameObject(cls.Get(), TzbOpenEntryIds.Class());
    if (!exact && !LookUpOpenEntryFields(env, cls.Get(), own)) return false;
    auto ref = [&](std::size_t field) { return exact ? TzbOpenEntryIds.Ref(field) : own[field]; };

    WriteFields(env, entry, kOpenEntryFields, TzbOpenEntryIds.FieldCount(), ref, record, [&](std::size_t field) {
        const LocalRef<> object(env, env->GetObjectField(entry, ref(field).id));
        if (field == kOpenEntry_pszPort) {
            if (portText == PortText::ClearThenAppend) StringBufferClear(env, object.Get(), operation);
            StringBufferAppend(env, object.Get(), operation, record.pszPort);
        } else if (object) {
            WriteRecord(env, object.Get(), kSerial, record.tzbsr);
        }
    });
    return true;
}

}  // namespace tzbridge
