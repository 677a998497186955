#include "bridge/records.h"

#include <cstring>
#include <mutex>

#include "runtime/calls.h"

namespace {

// Serialises the first filling of the caches; a filled cache is read
// without it.
std::mutex cacheFilling;

constexpr FieldSpec kSerialFields[] = {{"ulSerial", "J"}, {"usMask", "S"}, {"usReserved", "S"}};
constexpr FieldSpec kBoxEntryFields[] = {
    {"flCtrl", "J"}, {"ulFirmCode", "J"}, {"ulUserCode", "J"}, {"ulData1", "J"}, {"ulData2", "J"}};
constexpr FieldSpec kOpenEntryFields[] = {
    {"flCtrl", "J"},
    {"htzbsys", "J"},
    {"lPort", "J"},
    {"pszPort", "Ljava/lang/StringBuffer;"},
    {"tzbsr", "Lcom/morvane/TzJavaApi$TZBSERIAL;"},
    {"usVersion", "S"},
    {"usEntry", "S"},
    {"ulFirmCode", "J"},
    {"ulUserCode", "J"},
};

constexpr const char* kSerialClass = "com/morvane/TzJavaApi$TZBSERIAL";

}  // namespace

RecordIds TzbSerialIds(kSerialClass, kSerialFields, RecordIds::WithConstructor);
RecordIds TzbBoxEntryIds("com/morvane/TzJavaApi$TZBBOXENTRY", kBoxEntryFields, RecordIds::WithConstructor);
RecordIds TzbOpenEntryIds("com/morvane/TzJavaApi$TZBOPENENTRY", kOpenEntryFields);

JavaText::JavaText(JNIEnv* env, jstring string) : env(env), string(string) {
    if (string != nullptr) chars = env->GetStringUTFChars(string, nullptr);
}

JavaText::~JavaText() {
    if (chars != nullptr) env->ReleaseStringUTFChars(string, chars);
}

jint FailCall(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
    TzbSetLastError(kErrorInvalidParameter);
    return 0;
}

bool RecordIds::Ensure(JNIEnv* env) {
    if (filled.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(cacheFilling);
    if (filled.load(std::memory_order_relaxed)) return true;

    jclass local = env->FindClass(className);
    if (local == nullptr) {
        env->ExceptionClear();
        return false;
    }
    jfieldID found[kMaxFields] = {};
    jmethodID constructor = nullptr;
    bool complete = true;
    for (std::size_t i = 0; i < fieldCount && complete; ++i) {
        found[i] = env->GetFieldID(local, specs[i].name, specs[i].signature);
        complete = found[i] != nullptr;
    }
    if (complete && withConstructor) {
        constructor = env->GetMethodID(local, "<init>", "()V");
        complete = constructor != nullptr;
    }
    jclass global = complete ? static_cast<jclass>(env->NewGlobalRef(local)) : nullptr;
    env->DeleteLocalRef(local);
    if (global == nullptr) {
        env->ExceptionClear();
        return false;
    }
    cls = global;
    std::memcpy(ids, found, sizeof ids);
    constructorId = constructor;
    filled.store(true, std::memory_order_release);  // after the last ID
    return true;
}

bool EnsureTzbSerialIds(JNIEnv* env) { return TzbSerialIds.Ensure(env); }
bool EnsureTzbBoxEntryIds(JNIEnv* env) { return TzbBoxEntryIds.Ensure(env); }

bool ReadTzbSerial(JNIEnv* env, jobject serial, TZBSERIAL* record) {
    if (serial == nullptr || !EnsureTzbSerialIds(env)) return false;
    std::memset(record, 0, sizeof *record);
    record->ulSerial = Low32(env->GetLongField(serial, TzbSerialIds.Field(kSerial_ulSerial)));
    record->usMask = static_cast<std::uint16_t>(env->GetShortField(serial, TzbSerialIds.Field(kSerial_usMask)));
    record->usReserved =
        static_cast<std::uint16_t>(env->GetShortField(serial, TzbSerialIds.Field(kSerial_usReserved)));
    return true;
}

bool ReadTzbOpenEntry(JNIEnv* env, jobject entry, TZBOPENENTRY* record) {
    if (entry == nullptr) return false;
    if (!TzbOpenEntryIds.Filled() && (!EnsureTzbSerialIds(env) || !TzbOpenEntryIds.Ensure(env))) return false;
    std::memset(record, 0, sizeof *record);
    const RecordIds& ids = TzbOpenEntryIds;
    record->flCtrl = Low32(env->GetLongField(entry, ids.Field(kOpenEntry_flCtrl)));
    record->htzbsys = Low32(env->GetLongField(entry, ids.Field(kOpenEntry_htzbsys)));
    record->lPort = static_cast<std::int32_t>(Low32(env->GetLongField(entry, ids.Field(kOpenEntry_lPort))));
    record->pszPort = nullptr;  // the Java StringBuffer is not read
    jobject serial = env->GetObjectField(entry, ids.Field(kOpenEntry_tzbsr));
    const bool serialRead = ReadTzbSerial(env, serial, &record->tzbsr);
    if (serial != nullptr) env->DeleteLocalRef(serial);
    if (!serialRead) return false;
    record->usVersion = static_cast<std::uint16_t>(env->GetShortField(entry, ids.Field(kOpenEntry_usVersion)));
    record->usEntry = static_cast<std::uint16_t>(env->GetShortField(entry, ids.Field(kOpenEntry_usEntry)));
    record->ulFirmCode = Low32(env->GetLongField(entry, ids.Field(kOpenEntry_ulFirmCode)));
    record->ulUserCode = Low32(env->GetLongField(entry, ids.Field(kOpenEntry_ulUserCode)));
    return true;
}

bool WriteTzbSerial(JNIEnv* env, jobject serial, const TZBSERIAL& record) {
    if (serial == nullptr || !EnsureTzbSerialIds(env)) return false;
    env->SetLongField(serial, TzbSerialIds.Field(kSerial_ulSerial), ZeroExtend(record.ulSerial));
    env->SetShortField(serial, TzbSerialIds.Field(kSerial_usMask), static_cast<jshort>(record.usMask));
    env->SetShortField(serial, TzbSerialIds.Field(kSerial_usReserved), static_cast<jshort>(record.usReserved));
    return true;
}

bool WriteTzbBoxEntry(JNIEnv* env, jobject entry, const TZBBOXENTRY& record) {
    if (entry == nullptr || !EnsureTzbBoxEntryIds(env)) return false;
    const std::uint32_t values[] = {record.flCtrl, record.ulFirmCode, record.ulUserCode, record.ulData1,
                                    record.ulData2};
    for (std::size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        env->SetLongField(entry, TzbBoxEntryIds.Field(i), ZeroExtend(values[i]));
    return true;
}

namespace {

// Field IDs of one class looked up by name on this call; false (no
// exception pending) if one is missing.
template <std::size_t N>
bool LookUpFields(JNIEnv* env, jclass cls, const FieldSpec (&specs)[N], jfieldID (&ids)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        ids[i] = env->GetFieldID(cls, specs[i].name, specs[i].signature);
        if (ids[i] == nullptr) {
            env->ExceptionClear();
            return false;
        }
    }
    return true;
}

// Writes the serial record into the nested object with IDs looked up on
// this call, the class found by its name.
bool WriteNestedSerial(JNIEnv* env, jobject serial, const TZBSERIAL& record) {
    jclass cls = env->FindClass(kSerialClass);
    if (cls == nullptr) {
        env->ExceptionClear();
        return false;
    }
    jfieldID ids[3];
    const bool found = LookUpFields(env, cls, kSerialFields, ids);
    env->DeleteLocalRef(cls);
    if (!found) return false;
    env->SetLongField(serial, ids[kSerial_ulSerial], ZeroExtend(record.ulSerial));
    env->SetShortField(serial, ids[kSerial_usMask], static_cast<jshort>(record.usMask));
    env->SetShortField(serial, ids[kSerial_usReserved], static_cast<jshort>(record.usReserved));
    return true;
}

}  // namespace

bool WriteTzbOpenEntry(JNIEnv* env, jobject entry, const TZBOPENENTRY& record, PortText portText,
                       const char* operation) {
    if (entry == nullptr) return false;
    jclass cls = env->GetObjectClass(entry);
    jfieldID ids[sizeof kOpenEntryFields / sizeof kOpenEntryFields[0]];
    const bool found = LookUpFields(env, cls, kOpenEntryFields, ids);
    env->DeleteLocalRef(cls);
    if (!found) return false;

    env->SetLongField(entry, ids[kOpenEntry_flCtrl], ZeroExtend(record.flCtrl));
    env->SetLongField(entry, ids[kOpenEntry_htzbsys], ZeroExtend(record.htzbsys));
    env->SetLongField(entry, ids[kOpenEntry_lPort], SignExtend(static_cast<std::uint32_t>(record.lPort)));

    jobject port = env->GetObjectField(entry, ids[kOpenEntry_pszPort]);
    if (portText == PortText::ClearThenAppend) StringBufferClear(env, port, operation);
    StringBufferAppend(env, port, operation, record.pszPort);
    if (port != nullptr) env->DeleteLocalRef(port);

    bool written = true;
    jobject serial = env->GetObjectField(entry, ids[kOpenEntry_tzbsr]);
    if (serial != nullptr) {
        written = WriteNestedSerial(env, serial, record.tzbsr);
        env->DeleteLocalRef(serial);
    }
    env->SetShortField(entry, ids[kOpenEntry_usVersion], static_cast<jshort>(record.usVersion));
    env->SetShortField(entry, ids[kOpenEntry_usEntry], static_cast<jshort>(record.usEntry));
    env->SetLongField(entry, ids[kOpenEntry_ulFirmCode], ZeroExtend(record.ulFirmCode));
    env->SetLongField(entry, ids[kOpenEntry_ulUserCode], ZeroExtend(record.ulUserCode));
    return written;
}
