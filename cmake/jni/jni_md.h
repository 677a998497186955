/* Machine-dependent JNI definitions for 64-bit Windows, used with the JDK's
   own jni.h when the library is cross-compiled: exported functions, the
   calling convention and the widths of jint and jlong on that platform. */
#ifndef MVB_JNI_MD_H_WINDOWS
#define MVB_JNI_MD_H_WINDOWS

#ifndef JNIEXPORT
#define JNIEXPORT __declspec(dllexport)
#endif
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef int jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
