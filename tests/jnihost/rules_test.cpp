// Each rule of JNI that the host enforces: a native-like function that
// breaks it, and the breach recorded with its function and rule; then the
// correct uses of each family, which record none.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host_fixture.h"
#include "jni_host_rules.h"

namespace jnihost_test {
namespace {

namespace rule = jnihost::rule;

std::string Breach(const char* function, const char* text) { return std::string(function) + ": " + text; }

jfieldID SerialField(JNIEnv* env, const char* name, const char* signature) {
    return env->GetFieldID(env->FindClass(kSerialClass), name, signature);
}

// A local reference kept from one native call for the next.
jclass keptLocal = nullptr;

struct BreachCase {
    const char* name;
    NativeBody body;
    std::vector<std::string> breaches;  // exactly these, in order
    int runs = 1;                       // the body runs this many times, each in a call of its own
};

const BreachCase kBreaches[] = {
    {"CallWithExceptionPending",
     [](JNIEnv* env, jstring, jobject) {
         env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), "pending");
         env->FindClass("java/lang/String");
     },
     {Breach("FindClass", rule::kExceptionPending)}},
    {"FieldOfAnotherType",
     [](JNIEnv* env, jstring, jobject serial) { env->GetIntField(serial, SerialField(env, "ulSerial", "J")); },
     {Breach("GetIntField", rule::kFieldType)}},
    {"FieldOnObjectOfAnotherClass",
     [](JNIEnv* env, jstring text, jobject) { env->SetLongField(text, SerialField(env, "ulSerial", "J"), 7); },
     {Breach("SetLongField", rule::kOtherClass)}},
    {"ObjectFieldValueOfAnotherClass",
     [](JNIEnv* env, jstring text, jobject) {
         jclass cls = env->FindClass(kOpenEntryClass);
         env->SetObjectField(env->AllocObject(cls), env->GetFieldID(cls, "tzbsr", "Lcom/morvane/TzJavaApi$TZBSERIAL;"),
                             text);
     },
     {Breach("SetObjectField", rule::kValueClass)}},
    {"MethodWithAnotherResultType",
     [](JNIEnv* env, jstring text, jobject) {
         env->CallLongMethod(text, env->GetMethodID(env->FindClass("java/lang/String"), "length", "()I"));
     },
     // The C++ form of the env calls the va_list form, as in a virtual machine.
     {Breach("CallLongMethodV", rule::kResultType)}},
    {"StaticMethodCalledOnAnObject",
     [](JNIEnv* env, jstring, jobject serial) {
         jclass api = env->FindClass("com/morvane/TzJavaApi");
         env->CallIntMethod(serial, env->GetStaticMethodID(api, "TzbGetLastError", "()I"));
     },
     {Breach("CallIntMethodV", rule::kStaticAsInstance)}},
    {"InstanceFieldReadAsStatic",
     [](JNIEnv* env, jstring, jobject) {
         env->GetStaticLongField(env->FindClass(kSerialClass), SerialField(env, "ulSerial", "J"));
     },
     {Breach("GetStaticLongField", rule::kInstanceAsStatic)}},
    {"LocalUsedAfterDelete",
     [](JNIEnv* env, jstring, jobject serial) {
         jclass cls = env->GetObjectClass(serial);
         env->DeleteLocalRef(cls);
         env->GetSuperclass(cls);
     },
     {Breach("GetSuperclass", rule::kDeletedRef)}},
    {"LocalDeletedTwice",
     [](JNIEnv* env, jstring, jobject serial) {
         jclass cls = env->GetObjectClass(serial);
         env->DeleteLocalRef(cls);
         env->DeleteLocalRef(cls);
     },
     {Breach("DeleteLocalRef", rule::kDeletedRef)}},
    {"LocalUsedAfterItsFramePopped",
     [](JNIEnv* env, jstring, jobject serial) {
         env->PushLocalFrame(4);
         jclass cls = env->GetObjectClass(serial);
         env->PopLocalFrame(nullptr);
         env->GetSuperclass(cls);
     },
     {Breach("GetSuperclass", rule::kRefOutsideFrame)}},
    {"LocalUsedAfterItsNativeReturned",
     [](JNIEnv* env, jstring, jobject serial) {
         if (keptLocal == nullptr) {
             keptLocal = env->GetObjectClass(serial);
             return;
         }
         env->GetSuperclass(keptLocal);
         keptLocal = nullptr;
     },
     {Breach("GetSuperclass", rule::kRefOutsideFrame)},
     2},
    {"GlobalDeletedAsLocal",
     [](JNIEnv* env, jstring, jobject serial) {
         jobject global = env->NewGlobalRef(serial);
         env->DeleteLocalRef(global);
         env->DeleteGlobalRef(global);
     },
     {Breach("DeleteLocalRef", rule::kRefKind)}},
    {"MoreLocalsThanTheCapacity",
     [](JNIEnv* env, jstring, jobject serial) {
         for (int i = 0; i < 17; ++i) env->NewLocalRef(serial);
     },
     {Breach("NewLocalRef", rule::kLocalCapacity)}},
    {"MoreLocalsThanAPushedFrameHolds",
     [](JNIEnv* env, jstring, jobject serial) {
         env->PushLocalFrame(2);
         for (int i = 0; i < 3; ++i) env->GetObjectClass(serial);
         env->PopLocalFrame(nullptr);
     },
     {Breach("GetObjectClass", rule::kLocalCapacity)}},
    {"FrameNotPopped", [](JNIEnv* env, jstring, jobject) { env->PushLocalFrame(4); },
     {Breach("PushLocalFrame", rule::kFrameNotPopped)}},
    {"PopWithoutPush", [](JNIEnv* env, jstring, jobject) { env->PopLocalFrame(nullptr); },
     {Breach("PopLocalFrame", rule::kNoFrame)}},
    {"StringCharsNotReleased", [](JNIEnv* env, jstring text, jobject) { env->GetStringUTFChars(text, nullptr); },
     {Breach("GetStringUTFChars", rule::kNotReleased)}},
    {"StringCharsReleasedTwice",
     [](JNIEnv* env, jstring text, jobject) {
         const char* chars = env->GetStringUTFChars(text, nullptr);
         env->ReleaseStringUTFChars(text, chars);
         env->ReleaseStringUTFChars(text, chars);
     },
     {Breach("ReleaseStringUTFChars", rule::kReleasedTwice)}},
    {"StringCharsReleasedWithAnotherString",
     [](JNIEnv* env, jstring text, jobject) {
         const char* chars = env->GetStringUTFChars(text, nullptr);
         env->ReleaseStringUTFChars(env->NewStringUTF("other"), chars);
         env->ReleaseStringUTFChars(text, chars);
     },
     {Breach("ReleaseStringUTFChars", rule::kReleasedWithOther)}},
    {"CharsNeverHandedOut",
     [](JNIEnv* env, jstring text, jobject) {
         static const char chars[] = "text";
         env->ReleaseStringUTFChars(text, chars);
     },
     {Breach("ReleaseStringUTFChars", rule::kNotHandedOut)}},
    {"ArrayElementsNotReleased",
     [](JNIEnv* env, jstring, jobject) { env->GetIntArrayElements(env->NewIntArray(4), nullptr); },
     {Breach("GetIntArrayElements", rule::kNotReleased)}},
    {"ArrayElementsWrittenPastTheEnd",
     [](JNIEnv* env, jstring, jobject) {
         jbyteArray array = env->NewByteArray(4);
         jbyte* bytes = env->GetByteArrayElements(array, nullptr);
         bytes[4] = 1;
         env->ReleaseByteArrayElements(array, bytes, 0);
     },
     {Breach("ReleaseByteArrayElements", rule::kWrittenPastEnd)}},
    {"ArrayElementsOfAnotherType",
     [](JNIEnv* env, jstring, jobject) {
         jlong value = 0;
         env->GetLongArrayRegion(reinterpret_cast<jlongArray>(env->NewIntArray(2)), 0, 1, &value);
     },
     {Breach("GetLongArrayRegion", rule::kArrayType)}},
    {"CallInsideACriticalRegion",
     [](JNIEnv* env, jstring, jobject) {
         jbyteArray array = env->NewByteArray(8);
         void* bytes = env->GetPrimitiveArrayCritical(array, nullptr);
         env->GetArrayLength(array);
         env->ReleasePrimitiveArrayCritical(array, bytes, 0);
     },
     {Breach("GetArrayLength", rule::kInCritical)}},
    {"CriticalRegionLeftOpen",
     [](JNIEnv* env, jstring text, jobject) { env->GetStringCritical(text, nullptr); },
     {Breach("GetStringCritical", rule::kNotReleased), Breach("GetStringCritical", rule::kCriticalOpen)}},
    {"NullObject", [](JNIEnv* env, jstring, jobject) { env->GetLongField(nullptr, SerialField(env, "ulSerial", "J")); },
     {Breach("GetLongField", rule::kNull)}},
    {"NullClass", [](JNIEnv* env, jstring, jobject) { env->GetFieldID(nullptr, "ulSerial", "J"); },
     {Breach("GetFieldID", rule::kNull)}},
    {"NullArray", [](JNIEnv* env, jstring, jobject) { env->GetArrayLength(nullptr); },
     {Breach("GetArrayLength", rule::kNull)}},
    {"NullString", [](JNIEnv* env, jstring, jobject) { env->GetStringUTFLength(nullptr); },
     {Breach("GetStringUTFLength", rule::kNull)}},
    {"ObjectAsClass", [](JNIEnv* env, jstring, jobject serial) { env->GetFieldID(static_cast<jclass>(serial), "ulSerial", "J"); },
     {Breach("GetFieldID", rule::kNotClass)}},
    {"ObjectAsString",
     [](JNIEnv* env, jstring, jobject serial) { env->GetStringLength(static_cast<jstring>(serial)); },
     {Breach("GetStringLength", rule::kNotString)}},
    {"NewStringUtfOfAFourByteForm", [](JNIEnv* env, jstring, jobject) { env->NewStringUTF("\xf0\x9f\x98\x80"); },
     {Breach("NewStringUTF", rule::kBadUtf8)}},
    {"FindClassOfAnOverlongForm", [](JNIEnv* env, jstring, jobject) { env->FindClass("java/lang/\xc1\xb3tring"); },
     {Breach("FindClass", rule::kBadUtf8)}},
    {"MethodIdOfACutSequence",
     [](JNIEnv* env, jstring, jobject) { env->GetMethodID(env->FindClass("java/lang/String"), "length\xe2\x82", "()I"); },
     {Breach("GetMethodID", rule::kBadUtf8)}},
    {"StaleFieldId",
     [](JNIEnv* env, jstring, jobject serial) {
         static int notAField = 0;
         env->GetLongField(serial, reinterpret_cast<jfieldID>(&notAField));
     },
     {Breach("GetLongField", rule::kBadFieldId)}},
    {"EnvOfAnotherThread",
     [](JNIEnv* env, jstring, jobject) { std::thread([env] { env->GetVersion(); }).join(); },
     {Breach("GetVersion", rule::kWrongThread)}},
    {"FunctionNotOffered", [](JNIEnv* env, jstring, jobject serial) { env->MonitorEnter(serial); },
     {Breach("MonitorEnter", rule::kNotOffered)}},
};

void PrintTo(const BreachCase& c, std::ostream* out) { *out << c.name; }

class HostBreaches : public HostTest, public ::testing::WithParamInterface<BreachCase> {};

TEST_P(HostBreaches, RecordsTheBreachWithItsFunctionAndRule) {
    const BreachCase& c = GetParam();
    for (int i = 0; i < c.runs; ++i) RunNative(c.body);
    env->ExceptionClear();
    EXPECT_EQ(Breaches(), c.breaches);
    host.ClearBreaches();
    EXPECT_TRUE(Breaches().empty());
}

INSTANTIATE_TEST_SUITE_P(Rules, HostBreaches, ::testing::ValuesIn(kBreaches),
                         [](const ::testing::TestParamInfo<BreachCase>& info) { return info.param.name; });

}  // namespace
}  // namespace jnihost_test
