// The virtual machine's load and unload notifications: the library needs
// nothing from them.
#include <jni.h>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_2; }

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {}
