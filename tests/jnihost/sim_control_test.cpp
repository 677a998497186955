// The control class of the simulated runtime (com/morvane/sim/
// SimulatedRuntime) behind the host, as a Java test runs it on Windows,
// where no JVM runs: its natives bound from the simulated TzWin64.dll, the
// program's calls through the library's natives, both reaching the one
// runtime the library loaded. No Java code runs in the host, so the class's
// own Java (finding the runtime, turning outcomes into exceptions) is
// tested through the JVM on Linux; here its natives and their outcomes.
#include <gtest/gtest.h>
#include <jni.h>

#include <fstream>
#include <string>

#include "jni_host.h"

namespace {

constexpr char kLibrary[] = TZ_LIBRARY_FILE;
constexpr char kControl[] = "com/morvane/sim/SimulatedRuntime";

const char* const kKeys = "[Port USB]\nNumber=1\n[Box Licence]\nPort=USB\nSerial=2000001\nEntry1=4660, 1\n"
                          "[Server KeyServer]\nCluster1=Network, 4660, 1, 2\n";

class HostSimulatorControl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.LoadNativeLibrary(kLibrary, error)) << error;
        ASSERT_TRUE(host.LoadSimulatorLibrary("TzWin64.dll", error)) << error;
        env = host.Env();
        api = env->FindClass("com/morvane/TzJavaApi");
        control = env->FindClass(kControl);
        ASSERT_TRUE(api != nullptr && control != nullptr);
        std::ofstream("sim_control_host_test.ini", std::ios::binary) << kKeys;
        ASSERT_EQ(Load("sim_control_host_test.ini"), "");
    }

    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_TRUE(host.Breaches().empty()) << ::testing::PrintToString(host.Breaches());
        host.UnloadSimulatorLibrary();
        host.UnloadNativeLibrary();
        EXPECT_TRUE(host.Leaks().empty()) << ::testing::PrintToString(host.Leaks());
    }

    jmethodID Static(jclass cls, const char* name, const char* descriptor) {
        jmethodID id = env->GetStaticMethodID(cls, name, descriptor);
        EXPECT_NE(id, nullptr) << name;
        return id;
    }
    // A native taking a text and giving a message (null: done).
    std::string Outcome(const char* name, const char* text) {
        jstring arg = text != nullptr ? env->NewStringUTF(text) : nullptr;
        auto message = static_cast<jstring>(
            env->CallStaticObjectMethod(control, Static(control, name, "(Ljava/lang/String;)Ljava/lang/String;"), arg));
        std::string out;
        if (message != nullptr) {
            const char* chars = env->GetStringUTFChars(message, nullptr);
            out = chars;
            env->ReleaseStringUTFChars(message, chars);
            env->DeleteLocalRef(message);
        }
        if (arg != nullptr) env->DeleteLocalRef(arg);
        return out;
    }
    std::string Load(const char* path) { return Outcome("load0", path); }
    std::string Fault(const char* rule) { return Outcome("fault0", rule); }
    bool Switch(const char* name, const char* what, bool on) {
        jstring arg = what != nullptr ? env->NewStringUTF(what) : nullptr;
        const jboolean done = env->CallStaticBooleanMethod(control, Static(control, name, "(Ljava/lang/String;Z)Z"),
                                                           arg, on ? JNI_TRUE : JNI_FALSE);
        if (arg != nullptr) env->DeleteLocalRef(arg);
        return done == JNI_TRUE;
    }
    jlong Calls(const char* entry) {
        jstring arg = entry != nullptr ? env->NewStringUTF(entry) : nullptr;
        const jlong count =
            env->CallStaticLongMethod(control, Static(control, "calls0", "(Ljava/lang/String;)J"), arg);
        if (arg != nullptr) env->DeleteLocalRef(arg);
        return count;
    }
    // The program's side: TzJavaApi.TzbOpen2 on a port or server, through the library.
    jint Open(const char* where) {
        jclass entryClass = env->FindClass("com/morvane/TzJavaApi$TZBOPENENTRY");
        jobject entry = env->AllocObject(entryClass);
        jstring port = env->NewStringUTF(where);
        const jint handle = env->CallStaticIntMethod(
            api, Static(api, "TzbOpen2", "(JJLjava/lang/String;JJLcom/morvane/TzJavaApi$TZBOPENENTRY;)I"), jlong{0},
            jlong{0}, port, jlong{4660}, jlong{1}, entry);
        env->DeleteLocalRef(port);
        env->DeleteLocalRef(entry);
        env->DeleteLocalRef(entryClass);
        return handle;
    }
    jint LastError() { return env->CallStaticIntMethod(api, Static(api, "TzbGetLastError", "()I")); }

    jnihost::Host host;
    JNIEnv* env = nullptr;
    jclass api = nullptr;
    jclass control = nullptr;
};

TEST_F(HostSimulatorControl, TheNativesChangeTheRuntimeThatTheLibraryCalls) {
    EXPECT_EQ(env->CallStaticIntMethod(control, Static(control, "identify", "()I")), 0x545A5349);
    EXPECT_NE(Open("USB"), 0);
    ASSERT_EQ(Fault("TzbOpen2, 22, call 2"), "");
    EXPECT_EQ(Open("USB"), 0);
    EXPECT_EQ(LastError(), 22);
    EXPECT_NE(Open("USB"), 0);
    EXPECT_EQ(Calls("TzbOpen2"), 3);

    ASSERT_TRUE(Switch("pull0", "Licence", true));
    EXPECT_EQ(Open("USB"), 0);
    EXPECT_EQ(LastError(), 21);
    ASSERT_TRUE(Switch("pull0", "Licence", false));
    EXPECT_NE(Open("USB"), 0);

    ASSERT_TRUE(Switch("down0", "KeyServer", true));
    EXPECT_EQ(Open("KeyServer"), 0);
    EXPECT_EQ(LastError(), 27);
    ASSERT_TRUE(Switch("down0", "KeyServer", false));
    EXPECT_NE(Open("KeyServer"), 0);

    env->CallStaticVoidMethod(control, Static(control, "reset0", "()V"));
    EXPECT_EQ(Calls("TzbOpen2"), 0);
    EXPECT_EQ(LastError(), 0);
}

TEST_F(HostSimulatorControl, WhatTheControlRefusesComesBackAsItsMessage) {
    EXPECT_NE(Fault("TzbOpen2, 22, call 0").find("a number from 1"), std::string::npos);
    EXPECT_NE(Fault(nullptr), "");
    EXPECT_FALSE(Switch("pull0", "Office", true));
    EXPECT_FALSE(Switch("pull0", nullptr, true));
    EXPECT_FALSE(Switch("down0", "USB", true));
    EXPECT_EQ(Calls("TzbGetLastError"), -1);
    EXPECT_EQ(Calls(nullptr), -1);
    EXPECT_EQ(Load(nullptr), "no key file named");
    std::ofstream("sim_control_host_bad.ini", std::ios::binary) << "[Port USB]\nNumber=x\n";
    EXPECT_EQ(Load("sim_control_host_bad.ini").rfind("sim_control_host_bad.ini:2: [Port USB] Number: expected", 0),
              0u);
    EXPECT_EQ(Open("USB"), 0);
    EXPECT_EQ(LastError(), 30);
}

// The host's form of "the runtime is the real one": a library without the
// control's exports cannot serve the class.
TEST(HostSimulatorBinding, ALibraryWithoutTheControlIsRefused) {
    jnihost::Host host;
    std::string error;
    EXPECT_FALSE(host.LoadSimulatorLibrary(kLibrary, error));
    EXPECT_NE(error.find("lacks the exports Java_com_morvane_sim_SimulatedRuntime_"), std::string::npos) << error;
}

}  // namespace
