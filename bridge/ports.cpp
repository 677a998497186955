// Port and server enumeration: the ports and key servers the runtime knows
// (as text through a StringBuffer), the boxes on a port, one port's name or
// address, and a port's configuration.
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "bridge/marshal.h"
#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "runtime/calls.h"

namespace {

// Control bits of TzbListPort2 and TzbSetPort2 that reach the runtime.
constexpr std::uint32_t kPortControlMask = 0x1 | 0x8;
// TzbQueryPort2 forms.
constexpr std::uint32_t kQueryPortName = 0x10;
constexpr std::uint32_t kQueryPortText = 0x20;

constexpr std::size_t kMaxBoxes = kTzbMaxBoxes;

constexpr FieldSpec kBoxListFields[] = {
    {"flCtrl", "J"}, {"cBox", "S"}, {"usReserved", "S"}, {"atzbsr", "[Lcom/morvane/TzJavaApi$TZBSERIAL;"}};
enum { kList_flCtrl, kList_cBox, kList_usReserved, kList_atzbsr };
RecordIds TzbBoxListIds("com/morvane/TzJavaApi$TZBBOXLIST", kBoxListFields);

constexpr FieldSpec kPortNameFields[] = {{"flCtrl", "J"}, {"lPort", "J"}, {"pszPort", "Ljava/lang/String;"}};
enum { kPortName_flCtrl, kPortName_lPort, kPortName_pszPort };
RecordIds TzbPortNameIds("com/morvane/TzJavaApi$TZBPORTNAME", kPortNameFields);

constexpr FieldSpec kPortFields[] = {{"ulAddress", "J"}};
enum { kPort_ulAddress };
RecordIds TzbPortIds("com/morvane/TzJavaApi$TZBPORT", kPortFields);

// Writes the serial records of the list into the first ten elements of the
// array, creating the elements that are null. False (exception cleared)
// when the virtual machine refuses an element.
bool DeliverSerials(JNIEnv* env, jobjectArray serials, const TZBBOXLIST& list) {
    const jsize count = std::min<jsize>(env->GetArrayLength(serials), kMaxBoxes);
    for (jsize i = 0; i < count; ++i) {
        LocalRef<> element(env, ElementOrNew(env, serials, i, TzbSerialIds));
        if (!element) return false;
        WriteTzbSerial(env, element.Get(), list.atzbsr[i]);
    }
    return true;
}

// The record forms of TzbQueryPort2: the runtime fills a zeroed native
// Record; on success `deliver(java, record)` writes it into the Java object
// and returns false if the virtual machine refused.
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
    return QueryPortRecord<TZBPORTNAME>(
        env, a1, control, port, out, TzbPortNameIds, [env](const JavaRecord& java, const TZBPORTNAME& record) {
            const LocalRef<jstring> name(env, record.pszPort != nullptr ? env->NewStringUTF(record.pszPort) : nullptr);
            if (env->ExceptionCheck()) return false;
            java.SetU32(kPortName_flCtrl, record.flCtrl);
            java.SetS32(kPortName_lPort, record.lPort);
            java.SetObject(kPortName_pszPort, name.Get());
            return true;
        });
}

jint QueryPortAddress(JNIEnv* env, jlong a1, jlong control, jstring port, jobject out) {
    return QueryPortRecord<TZBPORT>(env, a1, control, port, out, TzbPortIds,
                                    [](const JavaRecord& java, const TZBPORT& record) {
                                        java.SetU32(kPort_ulAddress, record.ulAddress);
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
    const JavaRecord java(env, list, TzbBoxListIds);
    LocalRef<jobjectArray> serials(env, java.GetObject<jobjectArray>(kList_atzbsr));
    if (!serials) return FailCall(env);
    const JavaText port(env, portString);
    if (port.Failed()) return FailCall(env);

    TZBBOXLIST record{};
    const std::uint32_t result =
        TzbListPort2(Low32(a1), Low32(control) & kPortControlMask, port.Pointer(), &record, sizeof record);
    if (result == 0) return 0;

    // cBox goes to Java as the runtime gave it; the serial records come only
    // from the ten the buffer holds, one per array element.
    java.SetU32(kList_flCtrl, record.flCtrl);
    java.SetU16(kList_cBox, record.cBox);
    java.SetU16(kList_usReserved, record.usReserved);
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

}  // extern "C"
