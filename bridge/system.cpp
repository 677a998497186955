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


struct TZBVERSION {
    std::uint16_t usVersion;
    std::uint16_t usSubVersion;
    std::uint16_t usBuild;
    std::uint16_t usCount;
    std::uint16_t usYear;
    std::uint8_t bMonth;
    std::uint8_t bDay;
    std::uint32_t ulReserved1;
};
static_assert(sizeof(TZBVERSION) == 16 && offsetof(TZBVERSION, usYear) == 8 && offsetof(TZBVERSION, bMonth) == 10 &&
                  offsetof(TZBVERSION, bDay) == 11 && offsetof(TZBVERSION, ulReserved1) == 12,
              "TZBVERSION layout");

// This library's version, as the library-version form reports it.
constexpr TZBVERSION kLibraryVersion = {6, 71, 7124, 500, 2025, 10, 27, 0};

struct TZBSTATUS {
    std::uint16_t usFlags;
    std::uint16_t usDrvInt;
};
static_assert(sizeof(TZBSTATUS) == 4, "TZBSTATUS is 4 bytes");

struct TZBSYSTEM {
    std::uint32_t flCtrl;
    std::uint32_t reserved;
    const char* pszServerName;  // owned by the runtime
    std::uint16_t idNetUser;
    std::uint16_t cMaxUser;
    std::uint16_t cFreeUser;
    std::uint16_t cbMaxData;
    std::uint16_t cRefreshError;
    std::uint16_t usReserved1;
    std::uint8_t rest[36];
};
static_assert(sizeof(TZBSYSTEM) == 64 && offsetof(TZBSYSTEM, pszServerName) == 8 &&
                  offsetof(TZBSYSTEM, idNetUser) == 16 && offsetof(TZBSYSTEM, usReserved1) == 26,
              "TZBSYSTEM layout");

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

void WriteVersion(JNIEnv* env, jobject out, const TZBVERSION& version) {
    const JavaRecord java(env, out, TzbVersionIds);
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
    if (!IsRecord(env, out, TzbVersionIds)) return FailCall(env);
    TZBVERSION version{};
    const std::uint32_t result = TzbQueryInfo2(Low32(a1), control, &version, sizeof version);
    if (result == 0) return 0;
    WriteVersion(env, out, version);
    return static_cast<jint>(result);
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
        WriteVersion(env, out, kLibraryVersion);
        return sizeof kLibraryVersion;
    }
    if (control & kInfoVersionRecord) return QueryVersionRecord(env, a1, control, out);
    return QueryInfoText(env, a1, control, out);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQueryStatus2(JNIEnv* env, jclass, jlong htzbsys, jlong control,
                                                                  jobject status) {
    if (!IsRecord(env, status, TzbStatusIds)) return FailCall(env);
    TZBSTATUS record{};
    const std::uint32_t result = TzbQueryStatus2(Low32(htzbsys), Low32(control), &record, sizeof record);
    if (result == 0) return 0;
    const JavaRecord java(env, status, TzbStatusIds);
    java.SetU16(kStatus_usFlags, record.usFlags);
    java.SetU16(kStatus_usDrvInt, record.usDrvInt);
    return static_cast<jint>(result);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQuerySystem2__JJLcom_morvane_TzJavaApi_00024TZBSYSTEM_2I(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject system, jint) {
    if (!IsRecord(env, system, TzbSystemIds)) return FailCall(env);
    TZBSYSTEM record{};
    const std::uint32_t result = TzbQuerySystem2(Low32(htzbsys), Low32(control), &record, sizeof record);
    if (result == 0) return 0;
    const JavaRecord java(env, system, TzbSystemIds);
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
    return static_cast<jint>(result);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQuerySystem2__JJLcom_morvane_TzJavaApi_00024TZBOPENENTRY_2I(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject entry, jint) {
    if (!IsRecord(env, entry, TzbOpenEntryIds)) return FailCall(env);
    alignas(8) std::uint8_t buffer[kOpenEntryResultSize] = {};
    const std::uint32_t result = TzbQuerySystem2(Low32(htzbsys), Low32(control), buffer, sizeof buffer);
    if (result == 0) return 0;
    WriteTzbOpenEntry(env, entry, RecordAt<TZBOPENENTRY>(buffer, 0), PortText::Append, "TzbQuerySystem2");
    return static_cast<jint>(result);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQuerySystem2__JJLjava_lang_Object_2I(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject buffer, jint) {
    return ExchangeText(env, buffer, "TzbQuerySystem2", [&](void* text, std::uint32_t size) {
        return TzbQuerySystem2(Low32(htzbsys), Low32(control), text, size);
    });
}

}  // extern "C"
