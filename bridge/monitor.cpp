// Network monitoring: the state of a key server, its cluster map, the list
// of its clusters, a user map and a user list. Each method hands the
// runtime a zeroed buffer of its form's size, checks the size the runtime
// reports, and writes the result into record objects the caller made.
#include <jni.h>

#include <cstdint>

#include "bridge/marshal.h"
#include "bridge/records.h"
#include "com_morvane_TzJavaApi.h"
#include "runtime/calls.h"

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

// The result layouts (bridge/native_records.h).
using ServerHead = TzmServerHead;
using ClusterMapHead = TzmClusterMapHead;
using ClusterListHead = TzmClusterListHead;
using Cluster = TzmCluster;
using UserListHead = TzmUserListHead;

// Cluster records that fit the list buffer behind its header.
constexpr std::size_t kMaxClusters = (kClusterListSize - sizeof(ClusterListHead)) / sizeof(Cluster);
static_assert(kMaxClusters == 9, "nine cluster records fit");

constexpr const char* kStringBufferSig = "Ljava/lang/StringBuffer;";

constexpr FieldSpec kServerFields[] = {{"ulCtrl", "J"},         {"pszName", kStringBufferSig},
                                       {"pszDescription", kStringBufferSig},
                                       {"tzbia", "Lcom/morvane/TzJavaApi$TZBIPADDR;"},
                                       {"idUpdate", "J"},       {"cAvailCluster", "S"},
                                       {"cUsedCluster", "S"}};
enum {
    kServer_ulCtrl,
    kServer_pszName,
    kServer_pszDescription,
    kServer_tzbia,
    kServer_idUpdate,
    kServer_cAvailCluster,
    kServer_cUsedCluster
};
RecordIds TzmServerIds("com/morvane/TzJavaApi$TZMSERVER", kServerFields, RecordIds::WithConstructor);

constexpr FieldSpec kIpAddrFields[] = {{"aus", "[S"}};
enum { kIpAddr_aus };
RecordIds TzbIpAddrIds("com/morvane/TzJavaApi$TZBIPADDR", kIpAddrFields, RecordIds::WithConstructor);

constexpr FieldSpec kClusterMapFields[] = {{"ulCtrl", "J"}, {"idUpdate", "J"}, {"abMap", "[B"}};
enum { kMap_ulCtrl, kMap_idUpdate, kMap_abMap };
RecordIds TzmClusterMapIds("com/morvane/TzJavaApi$TZMCLUSTERMAP", kClusterMapFields, RecordIds::WithConstructor);

constexpr FieldSpec kClusterListFields[] = {{"ulCtrl", "J"},
                                            {"idUpdate", "J"},
                                            {"cEntry", "S"},
                                            {"cSubsequent", "S"},
                                            {"atzmclu", "[Lcom/morvane/TzJavaApi$TZMCLUSTER;"}};
enum { kList_ulCtrl, kList_idUpdate, kList_cEntry, kList_cSubsequent, kList_atzmclu };
RecordIds TzmClusterListIds("com/morvane/TzJavaApi$TZMCLUSTERLIST", kClusterListFields, RecordIds::WithConstructor);

// idCluster is a 16-bit value and a Java short.
constexpr FieldSpec kClusterFields[] = {{"ulCtrl", "J"},    {"szName", kStringBufferSig}, {"ulFirmCode", "J"},
                                        {"ulUserCode", "J"}, {"idCluster", "S"},           {"cMaxUser", "S"},
                                        {"cFreeUser", "S"},  {"cFreeUserTzNet", "S"}};
enum {
    kCluster_ulCtrl,
    kCluster_szName,
    kCluster_ulFirmCode,
    kCluster_ulUserCode,
    kCluster_idCluster,
    kCluster_cMaxUser,
    kCluster_cFreeUser,
    kCluster_cFreeUserTzNet
};
RecordIds TzmClusterIds("com/morvane/TzJavaApi$TZMCLUSTER", kClusterFields, RecordIds::WithConstructor);

constexpr FieldSpec kUserListFields[] = {{"ulCtrl", "J"}, {"idUpdate", "J"}};
enum { kUser_ulCtrl, kUser_idUpdate };
RecordIds TzmUserListIds("com/morvane/TzJavaApi$TZMUSERLIST", kUserListFields, RecordIds::WithConstructor);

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

void AppendText(JNIEnv* env, const JavaRecord& java, std::size_t field, const char* operation, const char* text) {
    const LocalRef<> buffer(env, java.GetObject(field));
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

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzmQueryNetServer__JJLcom_morvane_TzJavaApi_00024TZMSERVER_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jobject server) {
    if (Low32(control) & kMapForm) return WrongForm();
    if (!IsRecord(env, server, TzmServerIds) || !TzbIpAddrIds.Ensure(env)) return FailCall(env);
    const JavaRecord java(env, server, TzmServerIds);
    const LocalRef<> address(env, java.GetObject(kServer_tzbia));
    if (!address) return FailCall(env);
    const LocalRef<jshortArray> words(env, JavaRecord(env, address.Get(), TzbIpAddrIds).GetObject<jshortArray>(kIpAddr_aus));
    if (!ArrayHolds(env, words.Get(), kAddressWords)) return FailCall(env);

    alignas(8) std::uint8_t buffer[kServerSize] = {};
    const std::uint32_t result = TzmQueryNetServer(Low32(a1), Low32(control) | kListDetail, buffer, sizeof buffer);
    if (!BufferHolds(result, sizeof buffer)) return 0;
    const auto head = RecordAt<ServerHead>(buffer, 0);
    const char* name = TextInside(buffer, sizeof buffer, head.nameOffset);
    const char* description = TextInside(buffer, sizeof buffer, head.descriptionOffset);
    if (name == nullptr || description == nullptr) return FailCall(env);

    env->SetShortArrayRegion(words.Get(), 0, kAddressWords, reinterpret_cast<const jshort*>(head.address));
    java.SetU32(kServer_ulCtrl, head.ulCtrl);
    java.SetU32(kServer_idUpdate, head.idUpdate);
    java.SetU16(kServer_cAvailCluster, head.cAvailCluster);
    java.SetU16(kServer_cUsedCluster, head.cUsedCluster);
    AppendText(env, java, kServer_pszName, "TzmQueryNetServer", name);
    AppendText(env, java, kServer_pszDescription, "TzmQueryNetServer", description);
    return static_cast<jint>(result);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzmQueryNetServer__JJLcom_morvane_TzJavaApi_00024TZMCLUSTERMAP_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jobject map) {
    if (!(Low32(control) & kMapForm)) return WrongForm();
    if (!IsRecord(env, map, TzmClusterMapIds)) return FailCall(env);
    const JavaRecord java(env, map, TzmClusterMapIds);
    const LocalRef<jbyteArray> bytes(env, java.GetObject<jbyteArray>(kMap_abMap));
    if (!ArrayHolds(env, bytes.Get(), kClusterMapBytes)) return FailCall(env);

    // This form makes no size check.
    alignas(8) std::uint8_t buffer[kClusterMapSize] = {};
    const std::uint32_t result = TzmQueryNetServer(Low32(a1), Low32(control), buffer, sizeof buffer);
    if (result == 0) return 0;
    const auto head = RecordAt<ClusterMapHead>(buffer, 0);
    java.SetU32(kMap_ulCtrl, head.ulCtrl);
    java.SetU32(kMap_idUpdate, head.idUpdate);
    env->SetByteArrayRegion(bytes.Get(), 0, kClusterMapBytes, reinterpret_cast<const jbyte*>(head.abMap));
    return static_cast<jint>(result);
}

JNIEXPORT jint JNICALL Java_com_morvane_TzJavaApi_TzmQueryNetCluster__JJILcom_morvane_TzJavaApi_00024TZMCLUSTERLIST_2(
    JNIEnv* env, jclass, jlong a1, jlong control, jint a3, jobject list) {
    if (Low32(control) & kMapForm) return WrongForm();
    if (!IsRecord(env, list, TzmClusterListIds) || !TzmClusterIds.Ensure(env)) return FailCall(env);
    const JavaRecord java(env, list, TzmClusterListIds);
    const LocalRef<jobjectArray> array(env, java.GetObject<jobjectArray>(kList_atzmclu));
    if (!array) return FailCall(env);

    alignas(8) std::uint8_t buffer[kClusterListSize] = {};
    const std::uint32_t result = TzmQueryNetCluster(Low32(a1), Low32(control) | kListDetail,
                                                    static_cast<std::uint32_t>(a3), buffer, sizeof buffer);
    if (!BufferHolds(result, sizeof buffer)) return 0;

    // Everything is checked before anything is written: the records and
    // their names lie within the buffer, the caller made every element.
    const auto head = RecordAt<ClusterListHead>(buffer, 0);
    const ClusterElements elements(env, array.Get(), head.cEntry);
    if (!elements.Complete()) return FailCall(env);
    Cluster clusters[kMaxClusters] = {};
    const char* names[kMaxClusters] = {};
    for (std::size_t i = 0; i < head.cEntry; ++i) {
        const std::size_t start = sizeof head + i * sizeof(Cluster);
        clusters[i] = RecordAt<Cluster>(buffer, start);
        names[i] = TextInside(buffer, sizeof buffer, start + clusters[i].nameOffset);
        if (names[i] == nullptr) return FailCall(env);
    }

    java.SetU32(kList_ulCtrl, head.ulCtrl);
    java.SetU32(kList_idUpdate, head.idUpdate);
    java.SetU16(kList_cEntry, head.cEntry);
    java.SetU16(kList_cSubsequent, head.cSubsequent);
    for (std::size_t i = 0; i < head.cEntry; ++i) {
        const JavaRecord cluster(env, elements[i], TzmClusterIds);
        cluster.SetU32(kCluster_ulCtrl, clusters[i].ulCtrl);
        cluster.SetU32(kCluster_ulFirmCode, clusters[i].ulFirmCode);
        cluster.SetU32(kCluster_ulUserCode, clusters[i].ulUserCode);
        cluster.SetU16(kCluster_idCluster, clusters[i].idCluster);
        cluster.SetU16(kCluster_cMaxUser, clusters[i].cMaxUser);
        cluster.SetU16(kCluster_cFreeUser, clusters[i].cFreeUser);
        cluster.SetU16(kCluster_cFreeUserTzNet, clusters[i].cFreeUserTzNet);
        AppendText(env, cluster, kCluster_szName, "TZMCLUSTER", names[i]);
    }
    TzbSetLastError(kErrorNotSupported);
    return static_cast<jint>(result);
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
    const auto head = RecordAt<UserListHead>(buffer, 0);
    const JavaRecord java(env, list, TzmUserListIds);
    java.SetU32(kUser_ulCtrl, head.ulCtrl);
    java.SetU32(kUser_idUpdate, head.idUpdate);
    TzbSetLastError(kErrorNotSupported);
    return 0;
}

}  // extern "C"
