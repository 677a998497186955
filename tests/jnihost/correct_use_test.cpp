// The correct uses of each family of env functions record no breach and
// give what a virtual machine gives; lookups of members that do not exist
// fail as in a virtual machine (pending error, null), which is no breach.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host_fixture.h"

namespace jnihost_test {
namespace {

struct UseCase {
    const char* name;
    NativeBody body;
};

void PrintTo(const UseCase& c, std::ostream* out) { *out << c.name; }

std::string Utf8Of(JNIEnv* env, jstring string) {
    const char* chars = env->GetStringUTFChars(string, nullptr);
    std::string text = chars != nullptr ? chars : "";
    env->ReleaseStringUTFChars(string, chars);
    return text;
}

const UseCase kUses[] = {
    {"FieldsOfEveryKind",
     [](JNIEnv* env, jstring, jobject serial) {
         jclass cls = env->FindClass(kSerialClass);
         jfieldID number = env->GetFieldID(cls, "ulSerial", "J");
         jfieldID mask = env->GetFieldID(cls, "usMask", "S");
         env->SetLongField(serial, number, jlong{-5});
         env->SetShortField(serial, mask, jshort{-2});
         EXPECT_EQ(env->GetLongField(serial, number), -5);
         EXPECT_EQ(env->GetShortField(serial, mask), -2);
         jclass entryClass = env->FindClass("com/morvane/TzJavaApi$TZBOPENENTRY");
         jobject entry = env->AllocObject(entryClass);
         jfieldID nested = env->GetFieldID(entryClass, "tzbsr", "Lcom/morvane/TzJavaApi$TZBSERIAL;");
         EXPECT_EQ(env->GetObjectField(entry, nested), nullptr);
         env->SetObjectField(entry, nested, serial);
         EXPECT_TRUE(env->IsSameObject(env->GetObjectField(entry, nested), serial));
     }},
    {"ClassesAndInstances",
     [](JNIEnv* env, jstring text, jobject serial) {
         jclass cls = env->GetObjectClass(serial);
         EXPECT_TRUE(env->IsSameObject(cls, env->FindClass(kSerialClass)));
         jclass object = env->GetSuperclass(cls);
         EXPECT_TRUE(env->IsSameObject(object, env->FindClass("java/lang/Object")));
         EXPECT_EQ(env->GetSuperclass(object), nullptr);
         EXPECT_TRUE(env->IsAssignableFrom(cls, object));
         EXPECT_FALSE(env->IsAssignableFrom(object, cls));
         EXPECT_TRUE(env->IsInstanceOf(serial, cls));
         EXPECT_FALSE(env->IsInstanceOf(text, cls));
         EXPECT_TRUE(env->IsInstanceOf(nullptr, cls));
         jobject made = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
         EXPECT_TRUE(env->IsInstanceOf(made, cls));
         EXPECT_FALSE(env->IsSameObject(made, serial));
     }},
    {"MissingMembersFailAsInAVirtualMachine",
     [](JNIEnv* env, jstring, jobject) {
         jclass cls = env->FindClass(kSerialClass);
         jclass noField = env->FindClass("java/lang/NoSuchFieldError");
         EXPECT_EQ(env->GetFieldID(cls, "ulSerial", "I"), nullptr);
         jthrowable thrown = env->ExceptionOccurred();
         env->ExceptionClear();
         EXPECT_TRUE(env->IsInstanceOf(thrown, noField));
         EXPECT_EQ(env->GetFieldID(cls, "usSerial", "J"), nullptr);  // no such name
         env->ExceptionClear();
         EXPECT_EQ(env->GetStaticFieldID(cls, "ulSerial", "J"), nullptr);  // not static
         env->ExceptionClear();
         jclass noMethod = env->FindClass("java/lang/NoSuchMethodError");
         EXPECT_EQ(env->GetMethodID(cls, "<init>", "(J)V"), nullptr);
         thrown = env->ExceptionOccurred();
         env->ExceptionClear();
         EXPECT_TRUE(env->IsInstanceOf(thrown, noMethod));
         EXPECT_EQ(env->FindClass("com/morvane/NoSuchClass"), nullptr);
         EXPECT_TRUE(env->ExceptionCheck());
         env->ExceptionClear();
         EXPECT_EQ(env->FindClass("java.lang.String"), nullptr);  // dots are no binary name
         env->ExceptionClear();
     }},
    {"StringsInModifiedUtf8AndUtf16",
     [](JNIEnv* env, jstring, jobject) {
         // "a", U+0000, U+00E9, U+20AC, U+1F600 (a surrogate pair, two three-byte forms).
         const char utf8[] = "a\xc0\x80\xc3\xa9\xe2\x82\xac\xed\xa0\xbd\xed\xb8\x80";
         jstring string = env->NewStringUTF(utf8);
         EXPECT_EQ(env->GetStringLength(string), 6);
         EXPECT_EQ(env->GetStringUTFLength(string), static_cast<jsize>(std::strlen(utf8)));
         EXPECT_EQ(Utf8Of(env, string), utf8);
         jchar units[6] = {};
         env->GetStringRegion(string, 0, 6, units);
         const jchar expected[6] = {0x61, 0, 0xe9, 0x20ac, 0xd83d, 0xde00};
         EXPECT_EQ(std::memcmp(units, expected, sizeof units), 0);
         EXPECT_EQ(Utf8Of(env, env->NewString(expected, 6)), utf8);
         char region[8] = {};
         env->GetStringUTFRegion(string, 2, 2, region);
         EXPECT_STREQ(region, "\xc3\xa9\xe2\x82\xac");
         const jchar* chars = env->GetStringChars(string, nullptr);
         EXPECT_EQ(chars[3], 0x20ac);
         env->ReleaseStringChars(string, chars);
         const jchar* critical = env->GetStringCritical(string, nullptr);
         EXPECT_EQ(critical[4], 0xd83d);
         env->ReleaseStringCritical(string, critical);
         env->GetStringRegion(string, 4, 3, units);  // past the end
         EXPECT_TRUE(env->ExceptionCheck());
         env->ExceptionClear();
     }},
    {"StringBufferOfTheTextProtocol",
     [](JNIEnv* env, jstring text, jobject) {
         jclass cls = env->FindClass("java/lang/StringBuffer");
         jobject buffer = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
         jmethodID append = env->GetMethodID(cls, "append", "(Ljava/lang/String;)Ljava/lang/StringBuffer;");
         jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
         jmethodID setLength = env->GetMethodID(cls, "setLength", "(I)V");
         jmethodID length = env->GetMethodID(cls, "length", "()I");
         EXPECT_TRUE(env->IsSameObject(env->CallObjectMethod(buffer, append, text), buffer));
         env->CallObjectMethod(buffer, append, text);
         EXPECT_EQ(env->CallIntMethod(buffer, length), 8);
         EXPECT_EQ(Utf8Of(env, static_cast<jstring>(env->CallObjectMethod(buffer, toString))), "texttext");
         env->CallVoidMethod(buffer, setLength, 0);
         EXPECT_EQ(Utf8Of(env, static_cast<jstring>(env->CallObjectMethod(buffer, toString))), "");
         // Object.toString through the buffer runs the buffer's own.
         jmethodID objectToString =
             env->GetMethodID(env->FindClass("java/lang/Object"), "toString", "()Ljava/lang/String;");
         env->CallObjectMethod(buffer, append, text);
         EXPECT_EQ(Utf8Of(env, static_cast<jstring>(env->CallObjectMethod(buffer, objectToString))), "text");
     }},
    {"PrimitiveArrays",
     [](JNIEnv* env, jstring, jobject) {
         jintArray ints = env->NewIntArray(4);
         const jint values[4] = {1, -2, 3, -4};
         env->SetIntArrayRegion(ints, 0, 4, values);
         jint* elements = env->GetIntArrayElements(ints, nullptr);
         EXPECT_EQ(elements[1], -2);
         elements[1] = 20;
         env->ReleaseIntArrayElements(ints, elements, JNI_ABORT);  // not copied back
         jint read[4] = {};
         env->GetIntArrayRegion(ints, 0, 4, read);
         EXPECT_EQ(read[1], -2);
         elements = env->GetIntArrayElements(ints, nullptr);
         elements[1] = 20;
         env->ReleaseIntArrayElements(ints, elements, JNI_COMMIT);  // copied back, still held
         env->ReleaseIntArrayElements(ints, elements, 0);
         env->GetIntArrayRegion(ints, 1, 1, read);
         EXPECT_EQ(read[0], 20);
         jdoubleArray doubles = env->NewDoubleArray(2);
         const jdouble d[2] = {0.5, -1.5};
         env->SetDoubleArrayRegion(doubles, 0, 2, d);
         auto* critical = static_cast<jdouble*>(env->GetPrimitiveArrayCritical(doubles, nullptr));
         EXPECT_EQ(critical[1], -1.5);
         critical[0] = 2.5;
         env->ReleasePrimitiveArrayCritical(doubles, critical, 0);
         jdouble back = 0;
         env->GetDoubleArrayRegion(doubles, 0, 1, &back);
         EXPECT_EQ(back, 2.5);
         EXPECT_EQ(env->GetArrayLength(env->NewBooleanArray(3)), 3);
         jbyte bytes[2];
         env->GetByteArrayRegion(env->NewByteArray(1), 0, 2, bytes);  // past the end
         EXPECT_TRUE(env->ExceptionCheck());
         env->ExceptionClear();
     }},
    {"ObjectArrays",
     [](JNIEnv* env, jstring text, jobject serial) {
         jobjectArray array = env->NewObjectArray(2, env->FindClass(kSerialClass), serial);
         EXPECT_TRUE(env->IsSameObject(env->GetObjectArrayElement(array, 1), serial));
         env->SetObjectArrayElement(array, 0, nullptr);
         EXPECT_EQ(env->GetObjectArrayElement(array, 0), nullptr);
         env->SetObjectArrayElement(array, 0, text);  // refused: a String is no TZBSERIAL
         jthrowable thrown = env->ExceptionOccurred();
         env->ExceptionClear();
         EXPECT_TRUE(env->IsInstanceOf(thrown, env->FindClass("java/lang/ArrayStoreException")));
         EXPECT_TRUE(env->IsSameObject(env->GetObjectClass(array), env->FindClass("[Lcom/morvane/TzJavaApi$TZBSERIAL;")));
         env->GetObjectArrayElement(array, 2);
         EXPECT_TRUE(env->ExceptionCheck());
         env->ExceptionClear();
     }},
    {"ReferencesAndFrames",
     [](JNIEnv* env, jstring, jobject serial) {
         jobject global = env->NewGlobalRef(serial);
         jweak weak = env->NewWeakGlobalRef(serial);
         EXPECT_EQ(env->GetObjectRefType(serial), JNILocalRefType);
         EXPECT_EQ(env->GetObjectRefType(global), JNIGlobalRefType);
         EXPECT_EQ(env->GetObjectRefType(weak), JNIWeakGlobalRefType);
         EXPECT_FALSE(env->IsSameObject(weak, nullptr));  // nothing is collected
         env->DeleteWeakGlobalRef(weak);
         env->DeleteGlobalRef(global);
         EXPECT_EQ(env->GetObjectRefType(global), JNIInvalidRefType);
         // A frame of 40 for 40 references, one result kept.
         ASSERT_EQ(env->PushLocalFrame(40), JNI_OK);
         jobject last = nullptr;
         for (int i = 0; i < 40; ++i) last = env->NewLocalRef(serial);
         jobject kept = env->PopLocalFrame(last);
         EXPECT_TRUE(env->IsSameObject(kept, serial));
         // EnsureLocalCapacity raises the native frame's sixteen.
         ASSERT_EQ(env->EnsureLocalCapacity(30), JNI_OK);
         for (int i = 0; i < 30; ++i) env->NewLocalRef(serial);
         // The argument may be deleted by the native.
         env->DeleteLocalRef(serial);
     }},
    {"ExceptionsAndTheCallsAllowedWhileOneIsPending",
     [](JNIEnv* env, jstring text, jobject) {
         EXPECT_EQ(env->GetVersion(), JNI_VERSION_10);
         jintArray array = env->NewIntArray(1);
         jint* elements = env->GetIntArrayElements(array, nullptr);
         const char* chars = env->GetStringUTFChars(text, nullptr);
         jclass cls = env->FindClass("java/lang/IllegalArgumentException");
         ASSERT_EQ(env->ThrowNew(cls, "bad \xc3\xa9"), JNI_OK);
         EXPECT_TRUE(env->ExceptionCheck());
         jthrowable thrown = env->ExceptionOccurred();
         env->ReleaseIntArrayElements(array, elements, 0);
         env->ReleaseStringUTFChars(text, chars);
         env->DeleteLocalRef(cls);
         ASSERT_EQ(env->PushLocalFrame(2), JNI_OK);
         env->PopLocalFrame(nullptr);
         env->ExceptionClear();
         EXPECT_FALSE(env->ExceptionCheck());
         jmethodID getMessage =
             env->GetMethodID(env->FindClass("java/lang/Throwable"), "getMessage", "()Ljava/lang/String;");
         EXPECT_EQ(Utf8Of(env, static_cast<jstring>(env->CallObjectMethod(thrown, getMessage))), "bad \xc3\xa9");
         ASSERT_EQ(env->Throw(thrown), JNI_OK);
         env->ExceptionClear();
     }},
    {"TheVmOfTheEnv",
     [](JNIEnv* env, jstring, jobject) {
         JavaVM* vm = nullptr;
         ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
         void* got = nullptr;
         EXPECT_EQ(vm->GetEnv(&got, JNI_VERSION_1_2), JNI_OK);
         EXPECT_EQ(got, env);
         EXPECT_EQ(vm->GetEnv(&got, 0x7fff0000), JNI_EVERSION);
         EXPECT_EQ(vm->DetachCurrentThread(), JNI_ERR);  // a native of this thread runs
     }},
};

std::mutex keptMutex;
jobject keptFromThread = nullptr;

class HostCorrectUse : public HostTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(HostCorrectUse, RecordsNoBreach) {
    RunNative(GetParam().body);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(Breaches(), std::vector<std::string>{});
    EXPECT_EQ(host.Leaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Families, HostCorrectUse, ::testing::ValuesIn(kUses),
                         [](const ::testing::TestParamInfo<UseCase>& info) { return info.param.name; });

TEST_F(HostTest, ThreadsAttachDetachAndGetTheirOwnEnv) {
    JavaVM* vm = host.Vm();
    std::thread([&] {
        void* got = nullptr;
        EXPECT_EQ(vm->GetEnv(&got, JNI_VERSION_1_2), JNI_EDETACHED);
        JNIEnv* own = nullptr;
        ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&own), nullptr), JNI_OK);
        EXPECT_NE(own, env);
        jobject kept = own->NewGlobalRef(own->NewStringUTF("made on another thread"));
        EXPECT_EQ(vm->DetachCurrentThread(), JNI_OK);
        EXPECT_EQ(vm->GetEnv(&got, JNI_VERSION_1_2), JNI_EDETACHED);
        own->GetVersion();  // the env of a detached thread
        std::lock_guard<std::mutex> lock(keptMutex);
        keptFromThread = kept;
    }).join();
    EXPECT_EQ(env->GetStringLength(static_cast<jstring>(keptFromThread)), 22);
    env->DeleteGlobalRef(keptFromThread);
    EXPECT_EQ(Breaches(), std::vector<std::string>{"GetVersion: JNIEnv of a detached thread"});
}

TEST_F(HostTest, LeaksListWhatIsNotGivenBack) {
    jobject global = env->NewGlobalRef(serial);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    EXPECT_EQ(host.Leaks(),
              (std::vector<std::string>{"global reference to an object of com/morvane/TzJavaApi$TZBSERIAL not deleted",
                                        "GetStringUTFChars of an object of java/lang/String not released"}));
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteGlobalRef(global);
    EXPECT_TRUE(host.Leaks().empty());
}

TEST_F(HostTest, AnUnboundNativeThrowsUnsatisfiedLinkError) {
    jmethodID close = env->GetStaticMethodID(api, "TzbClose2", "(J)I");
    EXPECT_EQ(env->CallStaticIntMethod(api, close, jlong{1}), 0);
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    EXPECT_TRUE(env->IsInstanceOf(thrown, env->FindClass("java/lang/UnsatisfiedLinkError")));
    EXPECT_TRUE(Breaches().empty());
}

}  // namespace
}  // namespace jnihost_test
