// Port and server enumeration: the ports and key servers the runtime knows
// (as text through a StringBuffer), the boxes on a port, one port's name or
// address, and a port's configuration.
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "com_morvane_TzResults.h"
#include "runtime/calls.h"

using namespace tzbridge;

namespace {

// Control bits of TzbListPort2 and TzbSetPort2 that reach the runtime.
constexpr std::uint32_t kPortControlMask = 0x1 | 0x8;
// TzbQueryPort2 forms.
constexpr std::uint32_t kQueryPortName = 0x10;
constexpr std::uint32_t kQueryPortText = 0x20;

constexpr std::size_t kMaxBoxes = kTzbMaxBoxes;

constexpr Field<TZBBOXLIST> kBoxListFields[] = {
    {"flCtrl", "J", &TZBBOXLIST::flCtrl, U32},
    {"cBox", "S", &TZBBOXLIST::cBox, U16},
    {"usReserved", "S", &TZBBOXLIST::usReserved, U16},
    {"atzbsr", "[Lcom/morvane/TzJavaApi$TZBSERIAL;"},
};
constexpr std::size_t kList_atzbsr = 3;
RecordIds TzbBoxListIds("com/morvane/TzJavaApi$TZBBOXLIST", kBoxListFields);
constexpr auto kBoxList = MakeRecordType(TzbBoxListIds, kBoxListFields);

// lPort is unsigned in the native record, signed in Java.
constexpr Field<TZBPORTNAME> kPortNameFields[] = {
    {"flCtrl", "J", &TZBPORTNAME::flCtrl, U32},
    {"lPort", "J", &TZBPORTNAME::lPort, S32},
    {"pszPort", "Ljava/lang/String;"},
};
constexpr std::size_t kPortName_pszPort = 2;
RecordIds TzbPortNameIds("com/morvane/TzJavaApi$TZBPORTNAME", kPortNameFields);
constexpr auto kPortName = MakeRecordType(TzbPortNameIds, kPortNameFields);

constexpr Field<TZBPORT> kPortFields[] = {{"ulAddress", "J", &TZBPORT::ulAddress, U32}};
RecordIds TzbPortIds("com/morvane/TzJavaApi$TZBPORT", kPortFields);
constexpr auto kPort = MakeRecordType(TzbPortIds, kPortFields);

// Writes the serial records of the list into the first ten elements of the
// array, creating the elements that are null. False (exception cleared)
// when the virtual machine refuses an element.
bool DeliverSerials(JNIEnv* env, jobjectArray serials, const TZBBOXLIST& list) {
    const jsize count = std::min<jsize>(env->GetArrayLength(serials), kMaxBoxes);
    const LocalFrame frame(env, count);
    if (!frame.Ok()) return false;
    for (jsize i = 0; i < count; ++i) {
        jobject element = ElementOrNew(env, serials, i, TzbSerialIds);
        if (element == nullptr) return false;
        WriteTzbSerial(env, element, list.atzbsr[i]);
    }
    return true;
}

// The record forms of TzbQueryPort2: the runtime fills a zeroed native
// Record; on success `deliver(record)` writes it into the Java object and
// returns false if the virtual machine refused.
template <class Record, class Deliver>
jint QueryPortRecord(JNIEnv* env, jlong a1, jlong control, jstring portString, jobject out, RecordIds& ids,
                     Deliver deliver) {
    const JavaText port(env, portString);
    if (port.Failed()) return FailCall(env);
    return static_cast<jint>(QueryRecord<Record>(
        env, out, ids,
        [&](Record* record, std::uint32_t size) {
            return TzbQueryPort2(Low32(a1), Low32(control), port.Pointer(), record, size);
        },
        deliver));
}

jint QueryPortName(JNIEnv* env, jlong a1, jlong control, jstring port, jobject out) {
    return QueryPortRecord<TZBPORTNAME>(env, a1, control, port, out, TzbPortNameIds, [env, out](const TZBPORTNAME& record) {
        const LocalRef<jstring> name(env, record.pszPort != nullptr ? env->NewStringUTF(record.pszPort) : nullptr);
        if (env->ExceptionCheck()) return false;
        WriteRecord(env, out, kPortName, record, [&](std::size_t field) {
            if (field == kPortName_pszPort) env->SetObjectField(out, TzbPortNameIds.Field(field), name.Get());
        });
        return true;
    });
}

jint QueryPortAddress(JNIEnv* env, jlong a1, jlong control, jstring port, jobject out) {
    return QueryPortRecord<TZBPORT>(env, a1, control, port, out, TzbPortIds, [env, out](const TZBPORT& record) {
        WriteRecord(env, out, kPort, record);
        return true;
    });
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbEnumPorts2(JNIEnv* env, jclass, jlong a1, jlong a2,
                                                                jobject buffer) {
    return ExchangeText(env, buffer, "TzbEnumPorts2", [&](void* text, std::uint32_t size) {
        return TzbEnumPorts2(Low32(a1), Low32(a2), text, size);
    });
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbEnumServers2(JNIEnv* env, jclass, jlong a1, jobject buffer) {
    return ExchangeText(env, buffer, "TzbEnumServers2",
                        [&](void* text, std::uint32_t size) { return TzbEnumServers2(Low32(a1), text, size); });
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbListPort2(JNIEnv* env, jclass, jlong a1, jlong control,
                                                               jstring portString, jobject list) {
    if (!EnsureTzbSerialIds(env) || !IsRecord(env, list, TzbBoxListIds)) return FailCall(env);
    LocalRef<jobjectArray> serials(env, ObjectField<jobjectArray>(env, list, TzbBoxListIds, kList_atzbsr));
    if (!serials) return FailCall(env);
    const JavaText port(env, portString);
    if (port.Failed()) return FailCall(env);

    TZBBOXLIST record{};
    const std::uint32_t result =
        TzbListPort2(Low32(a1), Low32(control) & kPortControlMask, port.Pointer(), &record, sizeof record);
    if (result == 0) return 0;

    // cBox goes to Java as the runtime gave it; the serial records come only
    // from the ten the buffer holds, one per array element.
    WriteRecord(env, list, kBoxList, record);
    if (!DeliverSerials(env, serials.Get(), record)) return FailCall(env);
    return static_cast<jint>(result);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbQueryPort2(JNIEnv* env, jclass, jlong a1, jlong control,
                                                                jstring port, jobject out) {
    const std::uint32_t form = Low32(control);
    if (form & kQueryPortName) return QueryPortName(env, a1, control, port, out);
    if (form & kQueryPortText) {
        // The text form empties the caller's buffer and asks the runtime nothing.
        RuntimeText text;
        if (ReadRuntimeText(env, out, "TzbQueryPort2", text) == TextInput::Refused) return FailCall(env);
        StringBufferClear(env, out, "TzbQueryPort2");
        return 0;
    }
    return QueryPortAddress(env, a1, control, port, out);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzbSetPort2(JNIEnv* env, jclass, jlong a1, jlong control,
                                                              jstring portString, jbyteArray data, jint size) {
    if (size < 0 || !ArrayHolds(env, data, size)) return FailCall(env);
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size > 0 ? size : 1]);
    if (!buffer) return FailCall(env);
    env->GetByteArrayRegion(data, 0, size, reinterpret_cast<jbyte*>(buffer.get()));
    const JavaText port(env, portString);
    if (port.Failed()) return FailCall(env);
    return static_cast<jint>(TzbSetPort2(Low32(a1), Low32(control) & kPortControlMask, port.Pointer(),
                                         buffer.get(), static_cast<std::uint32_t>(size)));
}

// The API jar's form of the box list (com.morvane.TzResults), which writes
// the records in Java: the 88-byte result goes into `out` (at least 88
// bytes) on a non-zero result.
JNIEXPORT jint JNICALL Java_com_morvane_TzResults_listPort2(JNIEnv* env, jclass, jlong a1, jlong control,
                                                            jstring portString, jbyteArray out) {
    if (out == nullptr) return FailCall(env);
    const JavaText port(env, portString);
    if (port.Failed()) return FailCall(env);
    TZBBOXLIST record{};
    const std::uint32_t result =
        TzbListPort2(Low32(a1), Low32(control) & kPortControlMask, port.Pointer(), &record, sizeof record);
    if (result != 0) env->SetByteArrayRegion(out, 0, sizeof record, reinterpret_cast<const jbyte*>(&record));
    return static_cast<jint>(result);
}

}  // extern "C"
