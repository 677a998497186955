// System, information and status queries: the runtime's information (a
// text or a version record; one form answers with this library's own
// version), the status of a subsystem, and the description of a subsystem
// as a record, as an opened entry or as a text.
#include <jni.h>

#include <cstdint>

#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "runtime/calls.h"

using namespace tzbridge;

namespace {

// TzbQueryInfo2 forms.
constexpr std::uint32_t kInfoLibraryVersion = 0x4;
// Tested after kInfoLibraryVersion. Alone it asks the runtime for the record (0x10); together with
// that bit (0x14) the answer comes from kLibraryVersion and the runtime's query is not called.
constexpr std::uint32_t kInfoVersionRecord = 0x10;
constexpr std::uint32_t kInfoLowBits = 0x3;  // both set: no version record

// The runtime's code for a form that is not supported.
constexpr std::uint32_t kErrorFormNotSupported = 11;

// This library's version, as the library-version form reports it.
constexpr TZBVERSION kLibraryVersion = {6, 71, 7124, 500, 2025, 10, 27, 0};

// Each row ties a Java field name and its JNI signature to a native member and that member's
// width. A 32-bit member is held in a Java long ("J"), which takes the full unsigned range. Name
// and signature must match the Java class exactly, or the JNI lookup of the field fails.
constexpr Field<TZBVERSION> kVersionFields[] = {
    {"usVersion", "S", &TZBVERSION::usVersion, U16}, {"usSubVersion", "S", &TZBVERSION::usSubVersion, U16},
    {"usBuild", "S", &TZBVERSION::usBuild, U16},     {"usCount", "S", &TZBVERSION::usCount, U16},
    {"usYear", "S", &TZBVERSION::usYear, U16},       {"bMonth", "B", &TZBVERSION::bMonth, U8},
    {"bDay", "B", &TZBVERSION::bDay, U8},            {"ulReserved1", "J", &TZBVERSION::ulReserved1, U32},
};
// Ids and record type are built from the same table, so one field index means the same field in
// both; a row added to the table reaches both.
RecordIds TzbVersionIds("com/morvane/TzJavaApi$TZBVERSION", kVersionFields);
constexpr auto kVersion = MakeRecordType(TzbVersionIds, kVersionFields);

constexpr Field<TZBSTATUS> kStatusFields[] = {
    {"usFlags", "S", &TZBSTATUS::usFlags, U16},
    {"usDrvInt", "S", &TZBSTATUS::usDrvInt, U16},
};
RecordIds TzbStatusIds("com/morvane/TzJavaApi$TZBSTATUS", kStatusFields);
constexpr auto kStatus = MakeRecordType(TzbStatusIds, kStatusFields);

// The server name is appended to the StringBuffer held in pszServerName.
constexpr Field<TZBSYSTEM> kSystemFields[] = {
    {"flCtrl", "J", &TZBSYSTEM::flCtrl, U32},
    {"pszServerName", "Ljava/lang/StringBuffer;"},
    {"idNetUser", "S", &TZBSYSTEM::idNetUser, U16},
    {"cMaxUser", "S", &TZBSYSTEM::cMaxUser, U16},
    {"cFreeUser", "S", &TZBSYSTEM::cFreeUser, U16},
    {"cbMaxData", "S", &TZBSYSTEM::cbMaxData, U16},
    {"cRefreshError", "S", &TZBSYSTEM::cRefreshError, U16},
    {"usReserved1", "S", &TZBSYSTEM::usReserved1, U16},
};
// The pszServerName row names no native member, so the table alone cannot copy it; the caller of
// WriteRecord supplies a callback that delivers the text.
RecordIds TzbSystemIds("com/morvane/TzJavaApi$TZBSYSTEM", kSystemFields);
constexpr auto kSystem = MakeRecordType(TzbSystemIds, kSystemFields);

// Low bits 1 and 2 may each be set alone: 0x12 & 0x3 is 0x2 and goes on to the runtime, while 0x13
// & 0x3 is 0x3 and is refused with an invalid-parameter error before the runtime's query.
jint QueryVersionRecord(JNIEnv* env, jlong a1, std::uint32_t control, jobject out) {
    if ((control & kInfoLowBits) == kInfoLowBits) {
        TzbSetLastError(kErrorInvalidParameter);
        return 0;
    }
    return static_cast<jint>(QueryNumbers(env, out, kVersion, [&](TZBVERSION* version, std::uint32_t size) {
        return TzbQueryInfo2(Low32(a1), control, version, size);
    }));
}

// The text form: unlike the other text exchanges it asks the runtime
// nothing when there is no buffer to deliver the text to.
jint QueryInfoText(JNIEnv* env, jlong a1, std::uint32_t control, jobject buffer) {
    constexpr const char* kOperation = "TzbQueryInfo2";
    RuntimeText text;
    // Nothing has been cleared yet at this point, so each early return leaves the Java buffer as
    // it was. A missing class or null buffer gives 0 without setting an error here; only a refused
    // text goes through FailCall.
    switch (ReadRuntimeText(env, buffer, kOperation, text)) {
    case TextInput::Read:
        break;
    case TextInput::NoClass:
    case TextInput::NullBuffer:
        return 0;
    case TextInput::Refused:
        return FailCall(env);
    }
    // ExchangeText ignores the outcome of this step; here a buffer that cannot be emptied ends the
    // call before the runtime is asked.
    if (StringBufferClear(env, buffer, kOperation) != StringBufferResult::Done) return 0;
    // The native buffer still holds the caller's text, so the runtime receives it as input and may
    // overwrite it with the answer.
    const std::uint32_t result = TzbQueryInfo2(Low32(a1), control, text.Pointer(), kRuntimeTextSize);
    // The Java buffer was emptied above, so a zero result leaves it empty rather than with its
    // former text.
    if (result == 0) return 0;
    StringBufferAppend(env, buffer, kOperation, text.Result());
    return static_cast<jint>(result);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQueryInfo2(JNIEnv* env, jclass, jlong a1, jlong controlValue,
                                                                jobject out) {
    // The two form bits choose the path, and with it the type expected in out: 0x14 fills a record
    // with this library's version, 0x4 alone fails with error 11, 0x10 fills a record from the
    // runtime, and neither bit means a StringBuffer.
    const std::uint32_t control = Low32(controlValue);
    if (control & kInfoLibraryVersion) {
        if (!(control & kInfoVersionRecord)) {
            TzbSetLastError(kErrorFormNotSupported);
            return 0;
        }
        // The runtime plays no part in this form, so the object's type is checked here before any
        // field is written.
        if (!IsRecord(env, out, TzbVersionIds)) return FailCall(env);
        WriteRecord(env, out, kVersion, kLibraryVersion);
        return sizeof kLibraryVersion;
    }
    if (control & kInfoVersionRecord) return QueryVersionRecord(env, a1, control, out);
    return QueryInfoText(env, a1, control, out);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQueryStatus2(JNIEnv* env, jclass, jlong htzbsys, jlong control,
                                                                  jobject status) {
    return static_cast<jint>(QueryNumbers(env, status, kStatus, [&](TZBSTATUS* record, std::uint32_t size) {
        return TzbQueryStatus2(Low32(htzbsys), Low32(control), record, size);
    }));
}

// The parameter types are part of the exported name because TzbQuerySystem2 is overloaded: in
// JNI's escapes _2 stands for a semicolon and _00024 for a dollar sign. Changing the Java
// signature means changing this name. The last jint is ignored; the runtime is given the native
// record's size instead.
JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQuerySystem2__JJLcom_morvane_TzJavaApi_00024TZBSYSTEM_2I(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject system, jint) {
    return static_cast<jint>(QueryRecord<TZBSYSTEM>(
        env, system, TzbSystemIds,
        [&](TZBSYSTEM* record, std::uint32_t size) {
            return TzbQuerySystem2(Low32(htzbsys), Low32(control), record, size);
        },
        [env, system](const TZBSYSTEM& record) {
            WriteRecord(env, system, kSystem, record, [&](std::size_t field) {
                // The field index selects the StringBuffer object held by the Java record. It is
                // not cleared first, so a name is added behind text already there. A null buffer
                // is skipped silently, and the query still succeeds.
                const LocalRef<> serverName(env, ObjectField(env, system, TzbSystemIds, field));
                StringBufferAppend(env, serverName.Get(), "TzbQuerySystem2", record.pszServerName);
            });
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
    // A null buffer is not refused by ExchangeText: the runtime is still called, with a zeroed
    // native buffer, and its result is returned although the text goes nowhere. An object that is
    // no StringBuffer fails before the runtime is called.
    return ExchangeText(env, buffer, "TzbQuerySystem2", [&](void* text, std::uint32_t size) {
        return TzbQuerySystem2(Low32(htzbsys), Low32(control), text, size);
    });
}

}  // extern "C"
