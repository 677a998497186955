// Box listing and entry queries: a box's configuration, entry table and
// extended-memory pages by port and serial (TzbListBox2), and the entry
// table, one entry or an opened entry through a subsystem handle
// (TzbQueryEntry2). The overload chosen by Java sets the control bit that
// tells the runtime which result it wants.
#include <jni.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "bridge/marshal.h"
#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "runtime/calls.h"

namespace {

// Control bits.
constexpr std::uint32_t kPortByNumber = 0x8;    // TzbListBox2: portRef names the port
constexpr std::uint32_t kListConfig = 0x10;     // TzbListBox2: configuration
constexpr std::uint32_t kListExtMem = 0x20;     // TzbListBox2: extended-memory page
constexpr std::uint32_t kQueryTable = 0x20;     // TzbQueryEntry2: entry table
constexpr std::uint32_t kQueryOneEntry = 0x10;  // TzbQueryEntry2: one entry

// The runtime's code for an entry table larger than the buffer.
constexpr std::uint32_t kErrorTableTooLarge = 12;

constexpr std::size_t kMaxEntries = kTzbMaxEntries;
constexpr std::size_t kExtMemPortSize = 64;  // the port text is cut to 63 bytes

constexpr FieldSpec kBoxConfigFields[] = {{"flCtrl", "J"},         {"usVersion", "S"}, {"usReserved", "S"},
                                          {"ulProgramCount", "J"}, {"ulConfig", "J"},  {"usExtMemSize", "S"},
                                          {"usAsicBuild", "S"}};
enum {
    kConfig_flCtrl,
    kConfig_usVersion,
    kConfig_usReserved,
    kConfig_ulProgramCount,
    kConfig_ulConfig,
    kConfig_usExtMemSize,
    kConfig_usAsicBuild
};
RecordIds TzbBoxConfigIds("com/morvane/TzJavaApi$TZBBOXCONFIG", kBoxConfigFields);

constexpr FieldSpec kBoxDataFields[] = {
    {"flCtrl", "J"}, {"usVersion", "S"}, {"cEntry", "S"}, {"atzbbxe", "[Lcom/morvane/TzJavaApi$TZBBOXENTRY;"}};
enum { kData_flCtrl, kData_usVersion, kData_cEntry, kData_atzbbxe };
RecordIds TzbBoxDataIds("com/morvane/TzJavaApi$TZBBOXDATA", kBoxDataFields);

constexpr FieldSpec kExtMemFields[] = {{"fsCtrl", "S"}, {"iPage", "S"}, {"abSignature", "[B"}, {"abData", "[B"}};
enum { kExtMem_fsCtrl, kExtMem_iPage, kExtMem_abSignature, kExtMem_abData };
RecordIds TzbExtMemIds("com/morvane/TzJavaApi$TZBEXTMEM", kExtMemFields);

// The port argument of the configuration and entry-table forms: the low 16
// bits of portRef when the control value says so (the String is then not
// read), otherwise the String's text.
class BoxPort {
public:
    BoxPort(JNIEnv* env, std::uint32_t control, jlong portRef, jstring port) {
        if (control & kPortByNumber) {
            pointer = reinterpret_cast<void*>(static_cast<std::uintptr_t>(portRef & 0xFFFF));
        } else {
            text.emplace(env, port);
            pointer = text->Pointer();
        }
    }
    void* Pointer() const { return pointer; }
    bool Failed() const { return text && text->Failed(); }

private:
    std::optional<JavaText> text;
    void* pointer = nullptr;
};

// A Java TZBEXTMEM with the two arrays it must hold, kept for the write-back
// so that another thread replacing them cannot shorten them in between.
class ExtMemPage {
public:
    ExtMemPage(JNIEnv* env, jobject page)
        : env(env),
          page(page),
          valid(IsRecord(env, page, TzbExtMemIds)),
          signature(env, valid ? JavaRecord(env, page, TzbExtMemIds).GetObject<jbyteArray>(kExtMem_abSignature)
                               : nullptr),
          data(env, valid ? JavaRecord(env, page, TzbExtMemIds).GetObject<jbyteArray>(kExtMem_abData) : nullptr) {
        valid = valid && ArrayHolds(env, signature.Get(), sizeof record.abSignature) &&
                ArrayHolds(env, data.Get(), sizeof record.abData);
    }

    // Zeroes the record and fills it from the Java object; false when the
    // object or its arrays do not hold what the record needs.
    bool Read() {
        if (!valid) return false;
        std::memset(&record, 0, sizeof record);
        const JavaRecord java(env, page, TzbExtMemIds);
        record.fsCtrl = java.GetU16(kExtMem_fsCtrl);
        record.iPage = java.GetU16(kExtMem_iPage);
        env->GetByteArrayRegion(signature.Get(), 0, sizeof record.abSignature,
                                reinterpret_cast<jbyte*>(record.abSignature));
        env->GetByteArrayRegion(data.Get(), 0, sizeof record.abData, reinterpret_cast<jbyte*>(record.abData));
        return true;
    }

    void Write() const {
        const JavaRecord java(env, page, TzbExtMemIds);
        java.SetU16(kExtMem_fsCtrl, record.fsCtrl);
        java.SetU16(kExtMem_iPage, record.iPage);
        env->SetByteArrayRegion(signature.Get(), 0, sizeof record.abSignature,
                                reinterpret_cast<const jbyte*>(record.abSignature));
        env->SetByteArrayRegion(data.Get(), 0, sizeof record.abData, reinterpret_cast<const jbyte*>(record.abData));
    }

    TZBEXTMEM record{};

private:
    JNIEnv* env;
    jobject page;
    bool valid;
    LocalRef<jbyteArray> signature;
    LocalRef<jbyteArray> data;
};

// Writes the entry table into a Java TZBBOXDATA: the header, then entry
// records 0 to cEntry - 1 into the array, which is replaced by a new one of
// ten elements when it is null or shorter, and whose null elements are
// created. The caller has made sure that cEntry fits the buffer. False
// (exception cleared) when the virtual machine refuses an object.
bool DeliverEntryTable(JNIEnv* env, jobject data, const TZBBOXDATA& table) {
    const JavaRecord java(env, data, TzbBoxDataIds);
    java.SetU32(kData_flCtrl, table.flCtrl);
    java.SetU16(kData_usVersion, table.usVersion);
    java.SetU16(kData_cEntry, table.cEntry);

    auto array = java.GetObject<jobjectArray>(kData_atzbbxe);
    if (!ArrayHolds(env, array, kMaxEntries)) {
        if (array != nullptr) env->DeleteLocalRef(array);
        array = env->NewObjectArray(kMaxEntries, TzbBoxEntryIds.Class(), nullptr);
        if (array == nullptr) return false;
        java.SetObject(kData_atzbbxe, array);
    }
    const LocalRef<jobjectArray> entries(env, array);
    for (jsize i = 0; i < table.cEntry; ++i) {
        const LocalRef<> entry(env, ElementOrNew(env, array, i, TzbBoxEntryIds));
        if (!entry) return false;
        WriteTzbBoxEntry(env, entry.Get(), table.atzbbxe[i]);
    }
    return true;
}

// Delivers a successful entry-table result; a count of entries beyond the
// buffer fails the call with nothing written.
jlong FinishEntryTable(JNIEnv* env, jobject data, const TZBBOXDATA& table, std::uint32_t result) {
    if (table.cEntry > kMaxEntries) return FailCall(env);
    if (!DeliverEntryTable(env, data, table)) return FailCall(env);
    return SignExtend(result);
}

bool IsBoxData(JNIEnv* env, jobject data) { return EnsureTzbBoxEntryIds(env) && IsRecord(env, data, TzbBoxDataIds); }

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL
Java_com_morvane_TzJavaApi_TzbListBox2__JJJLjava_lang_String_2Lcom_morvane_TzJavaApi_00024TZBSERIAL_2Lcom_morvane_TzJavaApi_00024TZBBOXCONFIG_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jlong portRef, jstring port, jobject serial, jobject config) {
    TZBSERIAL box;
    if (!ReadTzbSerial(env, serial, &box) || !IsRecord(env, config, TzbBoxConfigIds)) return FailCall(env);
    const BoxPort where(env, Low32(control), portRef, port);
    if (where.Failed()) return FailCall(env);

    TZBBOXCONFIG record{};
    const std::uint32_t result =
        TzbListBox2(Low32(a1), Low32(control) | kListConfig, where.Pointer(), &box, &record, sizeof record);
    if (result == 0) return 0;
    const JavaRecord java(env, config, TzbBoxConfigIds);
    java.SetU32(kConfig_flCtrl, record.flCtrl);
    java.SetU16(kConfig_usVersion, record.usVersion);
    java.SetU16(kConfig_usReserved, record.usReserved);
    java.SetU32(kConfig_ulProgramCount, record.ulProgramCount);
    java.SetU32(kConfig_ulConfig, record.ulConfig);
    java.SetU16(kConfig_usExtMemSize, record.usExtMemSize);
    java.SetU16(kConfig_usAsicBuild, record.usAsicBuild);
    return SignExtend(result);
}

JNIEXPORT jlong JNICALL
Java_com_morvane_TzJavaApi_TzbListBox2__JJJLjava_lang_String_2Lcom_morvane_TzJavaApi_00024TZBSERIAL_2Lcom_morvane_TzJavaApi_00024TZBBOXDATA_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jlong portRef, jstring port, jobject serial, jobject data) {
    TZBSERIAL box;
    if (!ReadTzbSerial(env, serial, &box) || !IsBoxData(env, data)) return FailCall(env);
    const BoxPort where(env, Low32(control), portRef, port);
    if (where.Failed()) return FailCall(env);

    TZBBOXDATA table{};
    const std::uint32_t result =
        TzbListBox2(Low32(a1), Low32(control), where.Pointer(), &box, &table, sizeof table);
    if (result == 0) return 0;
    return FinishEntryTable(env, data, table, result);
}

JNIEXPORT jlong JNICALL
Java_com_morvane_TzJavaApi_TzbListBox2__JJLjava_lang_String_2Lcom_morvane_TzJavaApi_00024TZBSERIAL_2Lcom_morvane_TzJavaApi_00024TZBEXTMEM_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jstring port, jobject serial, jobject pageObject) {
    TZBSERIAL box;
    ExtMemPage page(env, pageObject);
    if (!ReadTzbSerial(env, serial, &box) || !page.Read()) return FailCall(env);

    char portText[kExtMemPortSize] = {};
    char* portPointer = nullptr;
    if (port != nullptr) {
        const JavaText text(env, port);
        if (text.Failed()) return FailCall(env);
        std::strncpy(portText, text.Chars(), sizeof portText - 1);
        portPointer = portText;
    }
    const std::uint32_t result =
        TzbListBox2(Low32(a1), Low32(control) | kListExtMem, portPointer, &box, &page.record, sizeof page.record);
    if (result == 0) return 0;
    page.Write();
    return SignExtend(result);
}

JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbQueryEntry2__JJLcom_morvane_TzJavaApi_00024TZBBOXDATA_2(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject data) {
    if (!IsBoxData(env, data)) return FailCall(env);
    TZBBOXDATA table{};
    const std::uint32_t result = TzbQueryEntry2(Low32(htzbsys), Low32(control) | kQueryTable, &table, sizeof table);
    if (result == 0) return 0;
    if (result > sizeof table) {
        TzbSetLastError(kErrorTableTooLarge);
        return 0;
    }
    return FinishEntryTable(env, data, table, result);
}

JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbQueryEntry2__JJLcom_morvane_TzJavaApi_00024TZBBOXENTRY_2(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject entry) {
    return SignExtend(QueryRecord<TZBBOXENTRY>(
        env, entry, TzbBoxEntryIds,
        [&](TZBBOXENTRY* record, std::uint32_t size) {
            return TzbQueryEntry2(Low32(htzbsys), Low32(control) | kQueryOneEntry, record, size);
        },
        [env, entry](const JavaRecord&, const TZBBOXENTRY& record) { return WriteTzbBoxEntry(env, entry, record); }));
}

JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbQueryEntry2__JJLcom_morvane_TzJavaApi_00024TZBOPENENTRY_2(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject entry) {
    // The one-entry and entry-table bits would have the runtime fill the
    // buffer with a record that holds no port pointer; reading one out of
    // it could crash the virtual machine.
    if ((Low32(control) & (kQueryOneEntry | kQueryTable)) != 0) return SignExtend(FailCall(env));
    return SignExtend(QueryOpenEntry(env, entry, PortText::ClearThenAppend, "TzbQueryEntry2",
                                     [&](void* buffer, std::uint32_t size) {
                                         return TzbQueryEntry2(Low32(htzbsys), Low32(control), buffer, size);
                                     }));
}

}  // extern "C"
