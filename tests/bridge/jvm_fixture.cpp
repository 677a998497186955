/*
 * Starts one Java virtual machine before the first test runs and offers helpers that create and
 * read Java objects through it. The machine pointer is set in the environment's SetUp, so no
 * helper may be called earlier, for example from a static initialiser. The helpers get their JNI
 * environment from Env.
 */
#include "jvm_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

JavaVM* vm = nullptr;

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The options point into this string's buffer, so it has to live until the machine has
        // been created.
        std::string classPath = std::string("-Djava.class.path=") + TZ_API_JAR;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
};

// Registers during static initialisation, before main runs the tests; GoogleTest owns the object
// and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

JNIEnv* Env() {
    JNIEnv* env = nullptr;
    // GetEnv fails on a thread the machine does not know yet, which is then attached.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK)
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    return env;
}

jobject NewRecord(const char* className) {
    JNIEnv* env = Env();
    jclass cls = env->FindClass(className);
    // A class that is not found also leaves a Java exception pending.
    if (cls == nullptr) return nullptr;
    jobject object = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    env->DeleteLocalRef(cls);
    return object;
}

jobject NewStringBuffer(const char* text) {
    JNIEnv* env = Env();
    jclass cls = env->FindClass("java/lang/StringBuffer");
    jstring string = env->NewStringUTF(text);
    jobject buffer = env->NewObject(cls, env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V"), string);
    env->DeleteLocalRef(string);
    env->DeleteLocalRef(cls);
    return buffer;
}

std::string BufferText(jobject buffer) {
    JNIEnv* env = Env();
    jclass cls = env->GetObjectClass(buffer);
    auto string = static_cast<jstring>(
        env->CallObjectMethod(buffer, env->GetMethodID(cls, "toString", "()Ljava/lang/String;")));
    if (env->ExceptionCheck() || string == nullptr) return "<exception>";
    const char* chars = env->GetStringUTFChars(string, nullptr);
    // Copies the characters, since the pointer is invalid once released.
    std::string text = chars;
    env->ReleaseStringUTFChars(string, chars);
    env->DeleteLocalRef(string);
    env->DeleteLocalRef(cls);
    return text;
}
