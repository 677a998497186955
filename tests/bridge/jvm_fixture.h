// One Java virtual machine per test program, embedded through the JNI
// invocation interface, with the Java API on its class path.
#pragma once

#include <jni.h>

#include <string>

// The environment of the calling thread (attached on first use).
JNIEnv* Env();

// Helpers that keep the tests short; each asserts nothing itself.
jobject NewRecord(const char* className);
jobject NewStringBuffer(const char* text);
std::string BufferText(jobject buffer);
