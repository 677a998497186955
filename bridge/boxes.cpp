// Box listing and entry queries: a box's configuration, entry table and
// extended-memory pages by port and serial (TzbListBox2), and the entry
// table, one entry or an opened entry through a subsystem handle
// (TzbQueryEntry2). The overload chosen by Java sets the control bit that
// tells the runtime which result it wants.
#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "com_morvane_TzResults.h"
#include "runtime/calls.h"

using namespace tzbridge;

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

constexpr Field<TZBBOXCONFIG> kBoxConfigFields[] = {
    {"flCtrl", "J", &TZBBOXCONFIG::flCtrl, U32},
    {"usVersion", "S", &TZBBOXCONFIG::usVersion, U16},
    {"usReserved", "S", &TZBBOXCONFIG::usReserved, U16},
    {"ulProgramCount", "J", &TZBBOXCONFIG::ulProgramCount, U32},
    {"ulConfig", "J", &TZBBOXCONFIG::ulConfig, U32},
    {"usExtMemSize", "S", &TZBBOXCONFIG::usExtMemSize, U16},
    {"usAsicBuild", "S", &TZBBOXCONFIG::usAsicBuild, U16},
};
RecordIds TzbBoxConfigIds("com/morvane/TzJavaApi$TZBBOXCONFIG", kBoxConfigFields);
constexpr auto kBoxConfig = MakeRecordType(TzbBoxConfigIds, kBoxConfigFields);

constexpr Field<TZBBOXDATA> kBoxDataFields[] = {
    {"flCtrl", "J", &TZBBOXDATA::flCtrl, U32},
    {"usVersion", "S", &TZBBOXDATA::usVersion, U16},
    {"cEntry", "S", &TZBBOXDATA::cEntry, U16},
    {"atzbbxe", "[Lcom/morvane/TzJavaApi$TZBBOXENTRY;"},
};
constexpr std::size_t kData_atzbbxe = 3;
RecordIds TzbBoxDataIds("com/morvane/TzJavaApi$TZBBOXDATA", kBoxDataFields);
constexpr auto kBoxData = MakeRecordType(TzbBoxDataIds, kBoxDataFields);

// The arrays are read and written in full by ExtMemPage.
constexpr Field<TZBEXTMEM> kExtMemFields[] = {
    {"fsCtrl", "S", &TZBEXTMEM::fsCtrl, U16},
    {"iPage", "S", &TZBEXTMEM::iPage, U16},
    {"abSignature", "[B"},
    {"abData", "[B"},
};
constexpr std::size_t kExtMem_abSignature = 2;
constexpr std::size_t kExtMem_abData = 3;
RecordIds TzbExtMemIds("com/morvane/TzJavaApi$TZBEXTMEM", kExtMemFields);
constexpr auto kExtMem = MakeRecordType(TzbExtMemIds, kExtMemFields);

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
          signature(env, valid ? ObjectField<jbyteArray>(env, page, TzbExtMemIds, kExtMem_abSignature) : nullptr),
          data(env, valid ? ObjectField<jbyteArray>(env, page, TzbExtMemIds, kExtMem_abData) : nullptr) {
        valid = valid && ArrayHolds(env, signature.Get(), sizeof record.abSignature) &&
                ArrayHolds(env, data.Get(), sizeof record.abData);
    }

    // Zeroes the record and fills it from the Java object; false when the
    // object or its arrays do not hold what the record needs.
    bool Read() {
        if (!valid) return false;
        std::memset(&record, 0, sizeof record);
        ReadRecord(env, page, kExtMem, record, [&](std::size_t field) {
            if (field == kExtMem_abSignature)
                env->GetByteArrayRegion(signature.Get(), 0, sizeof record.abSignature,
                                        reinterpret_cast<jbyte*>(record.abSignature));
            else
                env->GetByteArrayRegion(data.Get(), 0, sizeof record.abData, reinterpret_cast<jbyte*>(record.abData));
        });
        return true;
    }

    void Write() const {
        WriteRecord(env, page, kExtMem, record, [&](std::size_t field) {
            if (field == kExtMem_abSignature)
                env->SetByteArrayRegion(signature.Get(), 0, sizeof record.abSignature,
                                        reinterpret_cast<const jbyte*>(record.abSignature));
            else
                env->SetByteArrayRegion(data.Get(), 0, sizeof record.abData,
                                        reinterpret_cast<const jbyte*>(record.abData));
        });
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
    WriteRecord(env, data, kBoxData, table);
    const LocalFrame frame(env, table.cEntry + 2);
    if (!frame.Ok()) return false;
    auto array = ObjectField<jobjectArray>(env, data, TzbBoxDataIds, kData_atzbbxe);
    if (!ArrayHolds(env, array, kMaxEntries)) {
        array = env->NewObjectArray(kMaxEntries, TzbBoxEntryIds.Class(), nullptr);
        if (array == nullptr) {
            env->ExceptionClear();
            return false;
        }
        env->SetObjectField(data, TzbBoxDataIds.Field(kData_atzbbxe), array);
    }
    for (jsize i = 0; i < table.cEntry; ++i) {
        jobject entry = ElementOrNew(env, array, i, TzbBoxEntryIds);
        if (entry == nullptr) return false;
        WriteTzbBoxEntry(env, entry, table.atzbbxe[i]);
    }
    return true;
}

// The checks of a successful entry-table result before anything reaches
// Java: true when its count of entries fits the buffer; otherwise the call
// fails (FailCall).
bool EntryTableFits(JNIEnv* env, const TZBBOXDATA& table) {
    if (table.cEntry <= kMaxEntries) return true;
    FailCall(env);
    return false;
}

// Delivers a successful entry-table result into the Java object; a count of
// entries beyond the buffer fails the call with nothing written, an object
// the virtual machine refuses fails it after what was written before.
jlong FinishEntryTable(JNIEnv* env, jobject data, const TZBBOXDATA& table, std::uint32_t result) {
    if (!EntryTableFits(env, table)) return 0;
    if (!DeliverEntryTable(env, data, table)) return FailCall(env);
    return SignExtend(result);
}

// The API jar's delivery of a successful entry-table result
// (com.morvane.TzResults, which writes the records in Java): the checked
// table is copied into `out` (at least 208 bytes).
jlong CopyEntryTable(JNIEnv* env, jbyteArray out, const TZBBOXDATA& table, std::uint32_t result) {
    if (!EntryTableFits(env, table)) return 0;
    env->SetByteArrayRegion(out, 0, sizeof table, reinterpret_cast<const jbyte*>(&table));
    return SignExtend(result);
}

// The entry table of a key named by port and serial: the runtime fills
// `table`. The result, or 0 (a port text the virtual machine cannot give
// fails the call with FailCall).
std::uint32_t ListEntryTable(JNIEnv* env, jlong a1, jlong control, jlong portRef, jstring port, TZBSERIAL& box,
                             TZBBOXDATA& table) {
    const BoxPort where(env, Low32(control), portRef, port);
    if (where.Failed()) return FailCall(env);
    return TzbListBox2(Low32(a1), Low32(control), where.Pointer(), &box, &table, sizeof table);
}

// The entry table through a subsystem handle: the runtime fills `table`;
// a result beyond its buffer leaves error 12. The result, or 0.
std::uint32_t QueryEntryTable(jlong htzbsys, jlong control, TZBBOXDATA& table) {
    const std::uint32_t result =
        TzbQueryEntry2(Low32(htzbsys), Low32(control) | kQueryTable, &table, sizeof table);
    if (result > sizeof table) {
        TzbSetLastError(kErrorTableTooLarge);
        return 0;
    }
    return result;
}

bool IsBoxData(JNIEnv* env, jobject data) { return EnsureTzbBoxEntryIds(env) && IsDeclaredRecord(env, data, TzbBoxDataIds); }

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
    WriteRecord(env, config, kBoxConfig, record);
    return SignExtend(result);
}

JNIEXPORT jlong JNICALL
Java_com_morvane_TzJavaApi_TzbListBox2__JJJLjava_lang_String_2Lcom_morvane_TzJavaApi_00024TZBSERIAL_2Lcom_morvane_TzJavaApi_00024TZBBOXDATA_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jlong portRef, jstring port, jobject serial, jobject data) {
    TZBSERIAL box;
    if (!ReadTzbSerial(env, serial, &box) || !IsBoxData(env, data)) return FailCall(env);
    TZBBOXDATA table{};
    const std::uint32_t result = ListEntryTable(env, a1, control, portRef, port, box, table);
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
    const std::uint32_t result = QueryEntryTable(htzbsys, control, table);
    if (result == 0) return 0;
    return FinishEntryTable(env, data, table, result);
}

JNIEXPORT jlong JNICALL Java_com_morvane_TzJavaApi_TzbQueryEntry2__JJLcom_morvane_TzJavaApi_00024TZBBOXENTRY_2(
    JNIEnv* env, jclass, jlong htzbsys, jlong control, jobject entry) {
    return SignExtend(QueryRecord<TZBBOXENTRY>(
        env, entry, TzbBoxEntryIds,
        [&](TZBBOXENTRY* record, std::uint32_t size) {
            return TzbQueryEntry2(Low32(htzbsys), Low32(control) | kQueryOneEntry, record, size);
        },
        [env, entry](const TZBBOXENTRY& record) { return WriteTzbBoxEntry(env, entry, record); }));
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

// The API jar's forms of the entry tables (com.morvane.TzResults), which
// write the records in Java: the serial record comes as its three numbers,
// the checked table goes into `out`; the result is that of the JNI forms.
JNIEXPORT jlong JNICALL Java_com_morvane_TzResults_listBoxTable(JNIEnv* env, jclass, jlong a1, jlong control,
                                                                jlong portRef, jstring port, jlong serial,
                                                                jshort mask, jshort reserved, jbyteArray out) {
    if (out == nullptr) return FailCall(env);
    TZBSERIAL box{};
    box.ulSerial = Low32(serial);
    box.usMask = static_cast<std::uint16_t>(mask);
    box.usReserved = static_cast<std::uint16_t>(reserved);
    TZBBOXDATA table{};
    const std::uint32_t result = ListEntryTable(env, a1, control, portRef, port, box, table);
    if (result == 0) return 0;
    return CopyEntryTable(env, out, table, result);
}

JNIEXPORT jlong JNICALL Java_com_morvane_TzResults_queryEntryTable(JNIEnv* env, jclass, jlong htzbsys, jlong control,
                                                                   jbyteArray out) {
    if (out == nullptr) return FailCall(env);
    TZBBOXDATA table{};
    const std::uint32_t result = QueryEntryTable(htzbsys, control, table);
    if (result == 0) return 0;
    return CopyEntryTable(env, out, table, result);
}

}  // extern "C"
