// Native methods that break JNI rules on purpose, for JniWarningMain.
#include <jni.h>

#include "com_morvane_reliability_JniWarningMain.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_morvane_reliability_JniWarningMain_callWithPendingException(JNIEnv* env, jclass) {
    jclass failure = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(failure, "raised on purpose");
    // Not allowed with an exception pending and unchecked.
    env->GetVersion();
    jclass again = env->FindClass("java/lang/Object");
    (void)again;
}

JNIEXPORT void JNICALL Java_com_morvane_reliability_JniWarningMain_exceedLocalReferences(JNIEnv* env, jclass) {
    for (int i = 0; i < 100; ++i) env->NewStringUTF("one more local reference");
}

}  // extern "C"
