#include "host_fixture.h"

namespace jnihost_test {
namespace {

NativeBody currentBody = nullptr;

jint JNICALL Trampoline(JNIEnv* env, jclass, jlong, jlong, jstring text, jobject object) {
    currentBody(env, text, object);
    return 0;
}

}  // namespace

HostTest::HostTest() : env(host.Env()) {
    api = env->FindClass("com/morvane/TzJavaApi");
    queryPort = env->GetStaticMethodID(api, "TzbQueryPort2", "(JJLjava/lang/String;Ljava/lang/Object;)I");
    char name[] = "TzbQueryPort2";
    char signature[] = "(JJLjava/lang/String;Ljava/lang/Object;)I";
    JNINativeMethod method{name, signature, reinterpret_cast<void*>(Trampoline)};
    EXPECT_EQ(env->RegisterNatives(api, &method, 1), JNI_OK);
    text = env->NewStringUTF("text");
    serial = env->AllocObject(env->FindClass(kSerialClass));
}

jint HostTest::RunNative(NativeBody body) {
    currentBody = body;
    return env->CallStaticIntMethod(api, queryPort, jlong{0}, jlong{0}, text, serial);
}

}  // namespace jnihost_test
