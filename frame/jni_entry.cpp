// The virtual machine's load and unload notifications. Loading needs
// nothing; at unloading (the class loader of the Java API has been
// collected) the bridge gives back the references its caches hold.
#include <jni.h>

#include "bridge/ids.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_2; }

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    // Nothing held, nothing to ask of the virtual machine.
    if (vm == nullptr || !tzbridge::HoldsIds()) return;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2) != JNI_OK || env == nullptr) return;
    tzbridge::ReleaseIds(env);
}
