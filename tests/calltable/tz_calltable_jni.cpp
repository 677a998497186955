// The call table's driver library for a real Java virtual machine: the
// native CallTable.run(declaration) makes the table's calls through the
// JVM's own JNIEnv, describing the API's classes as that declaration has
// them (class_table.h), and returns the text; null for an unknown name.
#include <jni.h>

#include <string>

#include "call_table.h"
#include "class_table.h"

extern "C" JNIEXPORT jstring JNICALL Java_com_morvane_calltable_CallTable_run(JNIEnv* env, jclass,
                                                                              jstring declaration) {
    const char* name = env->GetStringUTFChars(declaration, nullptr);
    if (name == nullptr) return nullptr;
    const bool known = jnihost::SelectApiDeclaration(name);
    env->ReleaseStringUTFChars(declaration, name);
    if (!known) return nullptr;
    const std::string text = calltable::RunCallTable(env);
    return env->NewStringUTF(text.c_str());  // ASCII: every other character is escaped
}
