// Network monitoring: the state of a key server, its cluster map, the list
// of its clusters, a user map and a user list. Each method hands the
// runtime a zeroed buffer of its form's size, checks the size the runtime
// reports, and writes the result into record objects the caller made.
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "com_morvane_TzResults.h"
#include "runtime/calls.h"

using namespace tzbridge;

namespace {

// Bit of the control value that selects the map forms; the server and
// cluster-list forms add kListDetail to the control value they hand on.
constexpr std::uint32_t kMapForm = 0x10;
constexpr std::uint32_t kListDetail = 0x80000;

// The runtime's codes: more data than the buffer holds; a form whose
// result is not delivered in full (set after the lists).
constexpr std::uint32_t kErrorMoreData = 5;
constexpr std::uint32_t kErrorNotSupported = 9;

// Result buffer sizes of the forms.
constexpr std::uint32_t kServerSize = 548;
constexpr std::uint32_t kClusterMapSize = 212;
constexpr std::uint32_t kClusterListSize = 236;
constexpr std::uint32_t kUserMapSize = 220;
constexpr std::uint32_t kUserListSize = 284;

constexpr jsize kAddressWords = 8;
constexpr jsize kClusterMapBytes = 4;

// The result layouts (runtime/native_records.h).
using ServerHead = TzmServerHead;
using ClusterMapHead = TzmClusterMapHead;
using ClusterListHead = TzmClusterListHead;
using Cluster = TzmCluster;
using UserListHead = TzmUserListHead;

// Cluster records that fit the list buffer behind its header.
constexpr std::size_t kMaxClusters = (kClusterListSize - sizeof(ClusterListHead)) / sizeof(Cluster);
static_assert(kMaxClusters == 9, "nine cluster records fit");

constexpr const char* kStringBufferSig = "Ljava/lang/StringBuffer;";

// The texts and the address are delivered by the method itself.
constexpr Field<ServerHead> kServerFields[] = {
    {"ulCtrl", "J", &ServerHead::ulCtrl, U32},
    {"pszName", kStringBufferSig},
    {"pszDescription", kStringBufferSig},
    {"tzbia", "Lcom/morvane/TzJavaApi$TZBIPADDR;"},
    {"idUpdate", "J", &ServerHead::idUpdate, U32},
    {"cAvailCluster", "S", &ServerHead::cAvailCluster, U16},
    {"cUsedCluster", "S", &ServerHead::cUsedCluster, U16},
};
enum { kServer_pszName = 1, kServer_pszDescription = 2, kServer_tzbia = 3 };
RecordIds TzmServerIds("com/morvane/TzJavaApi$TZMSERVER", kServerFields, RecordIds::WithConstructor);
constexpr auto kServer = MakeRecordType(TzmServerIds, kServerFields);

constexpr FieldSpec kIpAddrFields[] = {{"aus", "[S"}};
constexpr std::size_t kIpAddr_aus = 0;
RecordIds TzbIpAddrIds("com/morvane/TzJavaApi$TZBIPADDR", kIpAddrFields, RecordIds::WithConstructor);

constexpr Field<ClusterMapHead> kClusterMapFields[] = {
    {"ulCtrl", "J", &ClusterMapHead::ulCtrl, U32},
    {"idUpdate", "J", &ClusterMapHead::idUpdate, U32},
    {"abMap", "[B"},
};
constexpr std::size_t kMap_abMap = 2;
RecordIds TzmClusterMapIds("com/morvane/TzJavaApi$TZMCLUSTERMAP", kClusterMapFields, RecordIds::WithConstructor);
constexpr auto kClusterMap = MakeRecordType(TzmClusterMapIds, kClusterMapFields);

constexpr Field<ClusterListHead> kClusterListFields[] = {
    {"ulCtrl", "J", &ClusterListHead::ulCtrl, U32},
    {"idUpdate", "J", &ClusterListHead::idUpdate, U32},
    {"cEntry", "S", &ClusterListHead::cEntry, U16},
    {"cSubsequent", "S", &ClusterListHead::cSubsequent, U16},
    {"atzmclu", "[Lcom/morvane/TzJavaApi$TZMCLUSTER;"},
};
constexpr std::size_t kList_atzmclu = 4;
RecordIds TzmClusterListIds("com/morvane/TzJavaApi$TZMCLUSTERLIST", kClusterListFields, RecordIds::WithConstructor);
constexpr auto kClusterList = MakeRecordType(TzmClusterListIds, kClusterListFields);

// idCluster is a 16-bit value in a Java long (zero-extended), as the
// declarations programs were compiled against have it, or in a short where a
// declaration has one; the name is appended to the StringBuffer held in
// szName.
constexpr Field<Cluster> kClusterFields[] = {
    {"ulCtrl", "J", &Cluster::ulCtrl, U32},           {"szName", kStringBufferSig},
    {"ulFirmCode", "J", &Cluster::ulFirmCode, U32},   {"ulUserCode", "J", &Cluster::ulUserCode, U32},
    {"idCluster", "J", &Cluster::idCluster, U16, "S"}, {"cMaxUser", "S", &Cluster::cMaxUser, U16},
    {"cFreeUser", "S", &Cluster::cFreeUser, U16},     {"cFreeUserTzNet", "S", &Cluster::cFreeUserTzNet, U16},
};
RecordIds TzmClusterIds("com/morvane/TzJavaApi$TZMCLUSTER", kClusterFields, RecordIds::WithConstructor);
constexpr auto kCluster = MakeRecordType(TzmClusterIds, kClusterFields);

constexpr Field<UserListHead> kUserListFields[] = {
    {"ulCtrl", "J", &UserListHead::ulCtrl, U32},
    {"idUpdate", "J", &UserListHead::idUpdate, U32},
};
RecordIds TzmUserListIds("com/morvane/TzJavaApi$TZMUSERLIST", kUserListFields, RecordIds::WithConstructor);
constexpr auto kUserList = MakeRecordType(TzmUserListIds, kUserListFields);

// The common check of a result: true when it lies within the buffer. A
// result of 0 is a failure; a negative one or one above the size means the
// runtime had more than the buffer holds, which leaves error 5.
bool BufferHolds(std::uint32_t result, std::uint32_t size) {
    const auto signedResult = static_cast<std::int32_t>(result);
    if (signedResult == 0) return false;
    if (signedResult < 0 || static_cast<std::uint32_t>(signedResult) > size) {
        TzbSetLastError(kErrorMoreData);
        return false;
    }
    return true;
}

// The control bit does not fit the overload: error 4, no runtime call.
jint WrongForm() {
    TzbSetLastError(kErrorInvalidParameter);
    return 0;
}

void AppendText(JNIEnv* env, jobject object, const RecordIds& ids, std::size_t field, const char* operation,
                const char* text) {
    const LocalRef<> buffer(env, ObjectField(env, object, ids, field));
    StringBufferAppend(env, buffer.Get(), operation, text);
}

// The elements 0 to count - 1 of the cluster array, held from the checks
// to the write-back.
class ClusterElements {
public:
    ClusterElements(JNIEnv* env, jobjectArray array, std::size_t count) : env(env) {
        complete = count <= kMaxClusters && ArrayHolds(env, array, static_cast<jsize>(count));
        for (std::size_t i = 0; complete && i < count; ++i) {
            elements[i] = env->GetObjectArrayElement(array, static_cast<jsize>(i));
            complete = elements[i] != nullptr;
        }
    }
    ~ClusterElements() {
        for (jobject element : elements)
            if (element != nullptr) env->DeleteLocalRef(element);
    }
    ClusterElements(const ClusterElements&) = delete;
    ClusterElements& operator=(const ClusterElements&) = delete;

    // Every element exists and was made by the caller.
    bool Complete() const { return complete; }
    jobject operator[](std::size_t i) const { return elements[i]; }

private:
    JNIEnv* env;
    bool complete = false;
    jobject elements[kMaxClusters] = {};
};

// A cluster list as the runtime delivered it into `buffer` (kClusterListSize
// bytes), checked before anything reaches Java: the result lies within the
// buffer (error 5 otherwise), and so do the records and their names
// (FailCall otherwise).
struct ClusterList {
    std::uint32_t result = 0;  // 0: the call failed, its last error is set
    ClusterListHead head{};
    const char* names[kMaxClusters] = {};
};

ClusterList CallClusterList(JNIEnv* env, jlong a1, jlong control, jint a3, std::uint8_t* buffer) {
    ClusterList list;
    std::memset(buffer, 0, kClusterListSize);
    const std::uint32_t result = TzmQueryNetCluster(Low32(a1), Low32(control) | kListDetail,
                                                    static_cast<std::uint32_t>(a3), buffer, kClusterListSize);
    if (!BufferHolds(result, kClusterListSize)) return list;
    list.head = RecordAt<ClusterListHead>(buffer, 0);
    if (list.head.cEntry > kMaxClusters) {
        FailCall(env);
        return list;
    }
    std::size_t lastStart = 0;
    for (std::size_t i = 0; i < list.head.cEntry; ++i) {
        const std::size_t record = sizeof list.head + i * sizeof(Cluster);
        const std::size_t start = record + RecordAt<Cluster>(buffer, record).nameOffset;
        // A name that starts where the one before starts is the same text.
        list.names[i] = i > 0 && start == lastStart ? list.names[i - 1] : TextInside(buffer, kClusterListSize, start);
        lastStart = start;
        if (list.names[i] == nullptr) {
            FailCall(env);
            return list;
        }
    }
    list.result = result;
    return list;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzmQueryNetServer__JJLcom_morvane_TzJavaApi_00024TZMSERVER_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jobject server) {
    if (Low32(control) & kMapForm) return WrongForm();
    if (!IsRecord(env, server, TzmServerIds) || !TzbIpAddrIds.Ensure(env)) return FailCall(env);
    const LocalRef<> address(env, ObjectField(env, server, TzmServerIds, kServer_tzbia));
    if (!address) return FailCall(env);
    const LocalRef<jshortArray> words(env, ObjectField<jshortArray>(env, address.Get(), TzbIpAddrIds, kIpAddr_aus));
    if (!ArrayHolds(env, words.Get(), kAddressWords)) return FailCall(env);

    alignas(8) std::uint8_t buffer[kServerSize] = {};
    const std::uint32_t result = TzmQueryNetServer(Low32(a1), Low32(control) | kListDetail, buffer, sizeof buffer);
    if (!BufferHolds(result, sizeof buffer)) return 0;
    const auto head = RecordAt<ServerHead>(buffer, 0);
    const char* name = TextInside(buffer, sizeof buffer, head.nameOffset);
    const char* description = TextInside(buffer, sizeof buffer, head.descriptionOffset);
    if (name == nullptr || description == nullptr) return FailCall(env);

    env->SetShortArrayRegion(words.Get(), 0, kAddressWords, reinterpret_cast<const jshort*>(head.address));
    WriteRecord(env, server, kServer, head);
    AppendText(env, server, TzmServerIds, kServer_pszName, "TzmQueryNetServer", name);
    AppendText(env, server, TzmServerIds, kServer_pszDescription, "TzmQueryNetServer", description);
    return static_cast<jint>(result);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzmQueryNetServer__JJLcom_morvane_TzJavaApi_00024TZMCLUSTERMAP_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jobject map) {
    if (!(Low32(control) & kMapForm)) return WrongForm();
    if (!IsRecord(env, map, TzmClusterMapIds)) return FailCall(env);
    const LocalRef<jbyteArray> bytes(env, ObjectField<jbyteArray>(env, map, TzmClusterMapIds, kMap_abMap));
    if (!ArrayHolds(env, bytes.Get(), kClusterMapBytes)) return FailCall(env);

    // This form makes no size check.
    alignas(8) std::uint8_t buffer[kClusterMapSize] = {};
    const std::uint32_t result = TzmQueryNetServer(Low32(a1), Low32(control), buffer, sizeof buffer);
    if (result == 0) return 0;
    const auto head = RecordAt<ClusterMapHead>(buffer, 0);
    WriteRecord(env, map, kClusterMap, head);
    env->SetByteArrayRegion(bytes.Get(), 0, kClusterMapBytes, reinterpret_cast<const jbyte*>(head.abMap));
    return static_cast<jint>(result);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzmQueryNetCluster__JJILcom_morvane_TzJavaApi_00024TZMCLUSTERLIST_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jint a3, jobject list) {
    if (Low32(control) & kMapForm) return WrongForm();
    if (!IsDeclaredRecord(env, list, TzmClusterListIds) || !TzmClusterIds.Ensure(env)) return FailCall(env);
    const LocalRef<jobjectArray> array(env, ObjectField<jobjectArray>(env, list, TzmClusterListIds, kList_atzmclu));
    if (!array) return FailCall(env);

    alignas(8) std::uint8_t buffer[kClusterListSize];
    const ClusterList result = CallClusterList(env, a1, control, a3, buffer);
    if (result.result == 0) return 0;

    // Everything is checked before anything is written: the records and
    // their names lie within the buffer, the caller made every element.
    const ClusterElements elements(env, array.Get(), result.head.cEntry);
    if (!elements.Complete()) return FailCall(env);

    WriteRecord(env, list, kClusterList, result.head);
    // Per cluster its text and its name buffer stay until the frame ends;
    // one more for the buffer that append returns (deleted at once).
    const LocalFrame frame(env, static_cast<jint>(2 * result.head.cEntry + 1));
    if (!frame.Ok()) return FailCall(env);
    jstring texts[kMaxClusters] = {};
    for (std::size_t i = 0; i < result.head.cEntry; ++i) {
        // Clusters of the same name share one Java string.
        for (std::size_t j = 0; j < i && texts[i] == nullptr; ++j)
            if (texts[j] != nullptr && std::strcmp(result.names[j], result.names[i]) == 0) texts[i] = texts[j];
        if (texts[i] == nullptr) texts[i] = env->NewStringUTF(result.names[i]);
        if (texts[i] == nullptr) env->ExceptionClear();  // as an append that fails: nothing appended
        const Cluster cluster = RecordAt<Cluster>(buffer, sizeof result.head + i * sizeof(Cluster));
        WriteRecord(env, elements[i], kCluster, cluster, [&](std::size_t field) {
            const jobject name = ObjectField(env, elements[i], TzmClusterIds, field);
            if (texts[i] != nullptr) StringBufferAppendString(env, name, "TZMCLUSTER", texts[i]);
        });
    }
    TzbSetLastError(kErrorNotSupported);
    return static_cast<jint>(result.result);
}

// Nothing of the user map reaches the Java object, which is neither read
// nor written.
JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzmQueryNetCluster__JJILcom_morvane_TzJavaApi_00024TZMUSERMAPLIST_2(
    JNIEnv*, jclass, jlong a1, jlong control, jint a3, jobject) {
    if (!(Low32(control) & kMapForm)) return WrongForm();
    alignas(8) std::uint8_t buffer[kUserMapSize] = {};
    const std::uint32_t result =
        TzmQueryNetCluster(Low32(a1), Low32(control), static_cast<std::uint32_t>(a3), buffer, sizeof buffer);
    if (!BufferHolds(result, sizeof buffer)) return 0;
    return static_cast<jint>(result);
}

// Only the header of the user list is delivered; the method reports that
// with error 9 and the result 0.
JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzmQueryNetUser(JNIEnv* env, jclass, jlong a1, jlong a2, jint a3,
                                                                  jint a4, jobject list) {
    if (!IsRecord(env, list, TzmUserListIds)) return FailCall(env);
    alignas(8) std::uint8_t buffer[kUserListSize] = {};
    const std::uint32_t result = TzmQueryNetUser(Low32(a1), Low32(a2), static_cast<std::uint32_t>(a3),
                                                 static_cast<std::uint32_t>(a4), buffer, sizeof buffer);
    if (result == 0) return 0;
    if (static_cast<std::int32_t>(result) > static_cast<std::int32_t>(kUserListSize)) {
        TzbSetLastError(kErrorMoreData);
        return 0;
    }
    WriteRecord(env, list, kUserList, RecordAt<UserListHead>(buffer, 0));
    TzbSetLastError(kErrorNotSupported);
    return 0;
}

// The API jar's form of the cluster list (com.morvane.TzResults), which
// writes the records in Java: the checked result is copied into `out` (at
// least kClusterListSize bytes). Error 9 is set on success, as after the
// JNI write-back; the caller then checks the elements and writes.
JNIEXPORT jint JNICALL Java_com_morvane_TzResults_queryNetCluster(JNIEnv* env, jclass, jlong a1, jlong control,
                                                                  jint a3, jbyteArray out) {
    if (Low32(control) & kMapForm) return WrongForm();
    if (out == nullptr) return FailCall(env);
    alignas(8) std::uint8_t buffer[kClusterListSize];
    const ClusterList result = CallClusterList(env, a1, control, a3, buffer);
    if (result.result == 0) return 0;
    env->SetByteArrayRegion(out, 0, kClusterListSize, reinterpret_cast<const jbyte*>(buffer));
    TzbSetLastError(kErrorNotSupported);
    return static_cast<jint>(result.result);
}

// The string the virtual machine makes of the zero-terminated modified
// UTF-8 text at `start` in `bytes` (a cluster name that is not ASCII, for
// com.morvane.TzResults); null when there is no such text or no string.
JNIEXPORT jstring JNICALL Java_com_morvane_TzResults_modifiedUtf8(JNIEnv* env, jclass, jbyteArray bytes, jint start) {
    if (bytes == nullptr || start < 0) return nullptr;
    const jsize length = env->GetArrayLength(bytes);
    if (start >= length) return nullptr;
    char text[kClusterListSize + 1] = {};
    const jsize count = std::min<jsize>(length - start, kClusterListSize);
    env->GetByteArrayRegion(bytes, start, count, reinterpret_cast<jbyte*>(text));
    if (std::memchr(text, '\0', static_cast<std::size_t>(count)) == nullptr) return nullptr;
    jstring string = env->NewStringUTF(text);
    if (string == nullptr) env->ExceptionClear();
    return string;
}

}  // extern "C"
