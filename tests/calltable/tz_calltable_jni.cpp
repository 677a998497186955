// The call table's driver library for a real Java virtual machine: the
// native CallTable.run() makes the table's calls through the JVM's own
// JNIEnv and returns the text.
#include <jni.h>

#include <string>

#include "call_table.h"

extern "C" JNIEXPORT jstring JNICALL Java_com_morvane_calltable_CallTable_run(JNIEnv* env, jclass) {
    const std::string text = calltable::RunCallTable(env);
    return env->NewStringUTF(text.c_str());  // ASCII: every other character is escaped
}
