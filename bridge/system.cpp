// System, information and status queries: the runtime's information (a
// text or a version record; one form answers with this library's own
// version), the status of a subsystem, and the description of a subsystem
// as a record, as an opened entry or as a text.
#include <jni.h>

#include <cstdint>

#include "bridge/marshal.h"
#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "runtime/calls.h"

namespace {

// TzbQueryInfo2 forms.
constexpr std::uint32_t kInfoLibraryVersion = 0x4;
constexpr std::uint32_t kInfoVersionRecord = 0x10;
constexpr std::uint32_t kInfoLowBits = 0x3;  // both set: no version record

// The runtime's code for a form that is not supported.
constexpr std::uint32_t kErrorFormNotSupported = 11;

// This library's version, as the library-version form reports it.
constexpr TZBVERSION kLibraryVersion = {6, 71, 7124, 500, 2025, 10, 27, 0};

constexpr FieldSpec kVersionFields[] = {{"usVersion", "S"}, {"usSubVersion", "S"}, {"usBuild", "S"},
                                        {"usCount", "S"},   {"usYear", "S"},       {"bMonth", "B"},
                                        {"bDay", "B"},      {"ulReserved1", "J"}};
enum {
    kVersion_usVersion,
    kVersion_usSubVersion,
    kVersion_usBuild,
    kVersion_usCount,
    kVersion_usYear,
    kVersion_bMonth,
    kVersion_bDay,
    kVersion_ulReserved1
};
RecordIds TzbVersionIds("com/morvane/TzJavaApi$TZBVERSION", kVersionFields);

constexpr FieldSpec kStatusFields[] = {{"usFlags", "S"}, {"usDrvInt", "S"}};
enum { kStatus_usFlags, kStatus_usDrvInt };
RecordIds TzbStatusIds("com/morvane/TzJavaApi$TZBSTATUS", kStatusFields);

constexpr FieldSpec kSystemFields[] = {{"flCtrl", "J"},        {"pszServerName", "Ljava/lang/StringBuffer;"},
                                       {"idNetUser", "S"},     {"cMaxUser", "S"},
                                       {"cFreeUser", "S"},     {"cbMaxData", "S"},
                                       {"cRefreshError", "S"}, {"usReserved1", "S"}};
enum {
    kSystem_flCtrl,
    kSystem_pszServerName,
    kSystem_idNetUser,
    kSystem_cMaxUser,
    kSystem_cFreeUser,
    kSystem_cbMaxData,
    kSystem_cRefreshError,
    kSystem_usReserved1
};
RecordIds TzbSystemIds("com/morvane/TzJavaApi$TZBSYSTEM", kSystemFields);

void WriteVersion(const JavaRecord& java, const TZBVERSION& version) {
    java.SetU16(kVersion_usVersion, version.usVersion);
    java.SetU16(kVersion_usSubVersion, version.usSubVersion);
    java.SetU16(kVersion_usBuild, version.usBuild);
    java.SetU16(kVersion_usCount, version.usCount);
    java.SetU16(kVersion_usYear, version.usYear);
    java.SetU8(kVersion_bMonth, version.bMonth);
    java.SetU8(kVersion_bDay, version.bDay);
    java.SetU32(kVersion_ulReserved1, version.ulReserved1);
}

jint QueryVersionRecord(JNIEnv* env, jlong a1, std::uint32_t control, jobject out) {
    if ((control & kInfoLowBits) == kInfoLowBits) {
        TzbSetLastError(kErrorInvalidParameter);
        return 0;
    }
    return static_cast<jint>(QueryRecord<TZBVERSION>(
        env, out, TzbVersionIds,
        [&](TZBVERSION* version, std::uint32_t size) { return TzbQueryInfo2(Low32(a1), control, version, size); },
        [](const JavaRecord& java, const TZBVERSION& version) {
            WriteVersion(java, version);
            return true;
        }));
}

// The text form: unlike the other text exchanges it asks the runtime
// nothing when there is no buffer to deliver the text to.
jint QueryInfoText(JNIEnv* env, jlong a1, std::uint32_t control, jobject buffer) {
    constexpr const char* kOperation = "TzbQueryInfo2";
    RuntimeText text;
    switch (ReadRuntimeText(env, buffer, kOperation, text)) {
    case TextInput::Read:
        break;
    case TextInput::NoClass:
    case TextInput::NullBuffer:
        return 0;
    case TextInput::Refused:
        return FailCall(env);
    }
    if (StringBufferClear(env, buffer, kOperation) != StringBufferResult::Done) return 0;
    const std::uint32_t result = TzbQueryInfo2(Low32(a1), control, text.Pointer(), kRuntimeTextSize);
    if (result == 0) return 0;
    StringBufferAppend(env, buffer, kOperation, text.Result());
    return static_cast<jint>(result);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQueryInfo2(JNIEnv* env, jclass, jlong a1, jlong controlValue,
                                                                jobject out) {
    const std::uint32_t control = Low32(controlValue);
    if (control & kInfoLibraryVersion) {
        if (!(control & kInfoVersionRecord)) {
            TzbSetLastError(kErrorFormNotSupported);
            return 0;
        }
        if (!IsRecord(env, out, TzbVersionIds)) return FailCall(env);
        WriteVersion(JavaRecord(env, out, TzbVersionIds), kLibraryVersion);
        return sizeof kLibraryVersion;
    }
    if (control & kInfoVersionRecord) return QueryVersionRecord(env, a1, control, out);
    return QueryInfoText(env, a1, control, out);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQueryStatus2(JNIEnv* env, jclass, jlong htzbsys, jlong control,
                                                                  jobject status) {
    return static_cast<jint>(QueryRecord<TZBSTATUS>(
        env, status, TzbStatusIds,
        [&](TZBSTATUS* record, std::uint32_t size) {
            return TzbQueryStatus2(Low32(htzbsys), Low32(control), record, size);
        },
        [](const JavaRecord& java, const TZBSTATUS& record) {
            java.SetU16(kStatus_usFlags, record.usFlags);
            java.SetU16(kStatus_usDrvInt, record.usDrvInt);
            return true;
        }));
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQuerySystem2__JJLcom_morvane_TzJavaApi_00024TZBSYSTEM_2I(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject system, jint) {
    return static_cast<jint>(QueryRecord<TZBSYSTEM>(
        env, system, TzbSystemIds,
        [&](TZBSYSTEM* record, std::uint32_t size) {
            return TzbQuerySystem2(Low32(htzbsys), Low32(control), record, size);
        },
        [env](const JavaRecord& java, const TZBSYSTEM& record) {
            java.SetU32(kSystem_flCtrl, record.flCtrl);
            {
                const LocalRef<> serverName(env, java.GetObject(kSystem_pszServerName));
                StringBufferAppend(env, serverName.Get(), "TzbQuerySystem2", record.pszServerName);
            }
            java.SetU16(kSystem_idNetUser, record.idNetUser);
            java.SetU16(kSystem_cMaxUser, record.cMaxUser);
            java.SetU16(kSystem_cFreeUser, record.cFreeUser);
            java.SetU16(kSystem_cbMaxData, record.cbMaxData);
            java.SetU16(kSystem_cRefreshError, record.cRefreshError);
            java.SetU16(kSystem_usReserved1, record.usReserved1);
            return true;
        }));
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQuerySystem2__JJLcom_morvane_TzJavaApi_00024TZBOPENENTRY_2I(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject entry, jint) {
    return static_cast<jint>(QueryOpenEntry(env, entry, PortText::Append, "TzbQuerySystem2",
                                            [&](void* buffer, std::uint32_t size) {
                                                return TzbQuerySystem2(Low32(htzbsys), Low32(control), buffer, size);
                                            }));
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQuerySystem2__JJLjava_lang_Object_2I(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject buffer, jint) {
    return ExchangeText(env, buffer, "TzbQuerySystem2", [&](void* text, std::uint32_t size) {
        return TzbQuerySystem2(Low32(htzbsys), Low32(control), text, size);
    });
}

}  // extern "C"
