// The real library behind the host: every native of the class table bound
// to an export, and calls of TezralJniGetVersionString and of a record
// query against the simulated runtime, with no breach of the JNI rules.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstring>
#include <string>

#include "base/os/dynlib.h"
#include "jni_host.h"
#include "tests/sim/sim_support.h"

namespace {

constexpr char kLibrary[] = TZ_LIBRARY_FILE;

std::string TextOf(JNIEnv* env, jobject buffer) {
    jclass cls = env->GetObjectClass(buffer);
    auto string = static_cast<jstring>(
        env->CallObjectMethod(buffer, env->GetMethodID(cls, "toString", "()Ljava/lang/String;")));
    const char* chars = env->GetStringUTFChars(string, nullptr);
    std::string text = chars;
    env->ReleaseStringUTFChars(string, chars);
    env->DeleteLocalRef(string);
    env->DeleteLocalRef(cls);
    return text;
}

jobject NewStringBuffer(JNIEnv* env) {
    jclass cls = env->FindClass("java/lang/StringBuffer");
    jobject buffer = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    env->DeleteLocalRef(cls);
    return buffer;
}

class HostLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.LoadNativeLibrary(kLibrary, error)) << error;
        env = host.Env();
        api = env->FindClass("com/morvane/TzJavaApi");
        ASSERT_NE(api, nullptr);
    }

    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_TRUE(host.Breaches().empty()) << ::testing::PrintToString(host.Breaches());
        host.UnloadNativeLibrary();
        // What the library held of the host is given back by its JNI_OnUnload.
        EXPECT_TRUE(host.Leaks().empty()) << ::testing::PrintToString(host.Leaks());
        EXPECT_TRUE(host.Breaches().empty()) << ::testing::PrintToString(host.Breaches());
    }

    jnihost::Host host;
    JNIEnv* env = nullptr;
    jclass api = nullptr;
};

TEST_F(HostLibrary, GetVersionStringAppendsTheLibrarysVersionText) {
    mvb::os::LibraryHandle library = mvb::os::OpenLibrary(kLibrary);
    ASSERT_NE(library, nullptr);
    auto versionString = reinterpret_cast<const char* (*)()>(mvb::os::LibraryEntry(library, "tezralJni_version_string"));
    ASSERT_NE(versionString, nullptr);
    const std::string expected = versionString();
    mvb::os::CloseLibrary(library);

    jobject buffer = NewStringBuffer(env);
    jmethodID method = env->GetStaticMethodID(api, "TezralJniGetVersionString", "(Ljava/lang/StringBuffer;)I");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(env->CallStaticIntMethod(api, method, buffer), static_cast<jint>(expected.size()));
    EXPECT_EQ(TextOf(env, buffer), expected);
    // A second call appends again (through the kept class and method IDs).
    env->CallStaticIntMethod(api, method, buffer);
    EXPECT_EQ(TextOf(env, buffer), expected + expected);
}

TEST_F(HostLibrary, QuerySystemWritesTheRecordAndTheServerName) {
    tzsim_test::Probe probe("TzWin64.dll");
    ASSERT_TRUE(probe.IsOpen());
    probe.Reset();
    constexpr std::uint32_t kQuerySystem = 50;
    // flCtrl 0x80000001, idNetUser 7, cMaxUser 0xfffe, server name "srv-\u00e9".
    tzsim_test::Bytes record(64, 0);
    const std::uint32_t control = 0x80000001u;
    std::memcpy(record.data(), &control, 4);
    record[16] = 7;
    record[18] = 0xfe;
    record[19] = 0xff;
    probe.SetOutput(kQuerySystem, 0, 2, record);
    probe.SetOutputText(kQuerySystem, 0, 2, 8, "srv-\xc3\xa9");
    probe.SetResult(kQuerySystem, 0, 1);

    jclass cls = env->FindClass("com/morvane/TzJavaApi$TZBSYSTEM");
    jobject system = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    jobject name = NewStringBuffer(env);
    env->SetObjectField(system, env->GetFieldID(cls, "pszServerName", "Ljava/lang/StringBuffer;"), name);
    jmethodID query =
        env->GetStaticMethodID(api, "TzbQuerySystem2", "(JJLcom/morvane/TzJavaApi$TZBSYSTEM;I)I");
    ASSERT_NE(query, nullptr);

    EXPECT_EQ(env->CallStaticIntMethod(api, query, jlong{5}, jlong{0x123456789}, system, jint{0}), 1);
    EXPECT_EQ(probe.CallCount(kQuerySystem), 1u);
    EXPECT_EQ(probe.Argument(kQuerySystem, 1, 0), 5u);
    EXPECT_EQ(probe.Argument(kQuerySystem, 1, 1), 0x23456789u);  // the low 32 bits
    EXPECT_EQ(probe.Argument(kQuerySystem, 1, 3), 64u);
    EXPECT_EQ(env->GetLongField(system, env->GetFieldID(cls, "flCtrl", "J")), jlong{0x80000001});
    EXPECT_EQ(env->GetShortField(system, env->GetFieldID(cls, "idNetUser", "S")), 7);
    EXPECT_EQ(env->GetShortField(system, env->GetFieldID(cls, "cMaxUser", "S")), -2);
    EXPECT_EQ(TextOf(env, name), "srv-\xc3\xa9");
}

TEST(HostLibraryBinding, AMissingLibraryIsReported) {
    jnihost::Host host;
    std::string error;
    EXPECT_FALSE(host.LoadNativeLibrary("no-such-library-of-the-host-tests", error));
    EXPECT_NE(error.find("no-such-library-of-the-host-tests"), std::string::npos) << error;
}

}  // namespace
