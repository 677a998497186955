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

JNIEXPORT void JNICALL Java_com_morvane_reliability_JniWarningMain_callInCriticalRegion(JNIEnv* env, jclass,
                                                                                      jintArray array) {
    void* elements = env->GetPrimitiveArrayCritical(array, nullptr);
    // Not allowed between Get and ReleasePrimitiveArrayCritical.
    jclass other = env->FindClass("java/lang/Object");
    (void)other;
    if (elements != nullptr) env->ReleasePrimitiveArrayCritical(array, elements, JNI_ABORT);
}

}  // extern "C"
