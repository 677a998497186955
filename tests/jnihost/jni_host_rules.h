// The rules of JNI that the host enforces, as the texts of its breaches: a
// breach reads "<JNI function>: <rule>", e.g.
// "GetIntField: field of another type". The rules are those a virtual
// machine checks with -Xcheck:jni.
#pragma once

namespace jnihost::rule {

// A call other than the few allowed then (ExceptionCheck, ExceptionOccurred,
// ExceptionClear, ExceptionDescribe, the Release and Delete*Ref calls,
// Push/PopLocalFrame) while an exception is pending.
inline constexpr char kExceptionPending[] = "called with an exception pending";
// A JNI call between Get*Critical and its Release*Critical.
inline constexpr char kInCritical[] = "called inside a critical region";
// An env of another thread.
inline constexpr char kWrongThread[] = "JNIEnv used on another thread";
inline constexpr char kDetachedThread[] = "JNIEnv of a detached thread";

// Fields and methods.
inline constexpr char kFieldType[] = "field of another type";
inline constexpr char kResultType[] = "method with another result type";
inline constexpr char kOtherClass[] = "object of another class";
inline constexpr char kValueClass[] = "value of another class";
inline constexpr char kStaticAsInstance[] = "static member used as an instance member";
inline constexpr char kInstanceAsStatic[] = "instance member used as a static member";
inline constexpr char kBadFieldId[] = "not a field ID";
inline constexpr char kBadMethodId[] = "not a method ID";
inline constexpr char kNoJavaCode[] = "no Java code runs in the host";

// References.
inline constexpr char kDeletedRef[] = "local reference used after it was deleted";
inline constexpr char kDeletedGlobalRef[] = "global reference used after it was deleted";
inline constexpr char kRefOutsideFrame[] = "local reference used outside its frame";
inline constexpr char kRefOtherThread[] = "local reference of another thread";
inline constexpr char kInvalidRef[] = "not a valid reference";
inline constexpr char kRefKind[] = "reference of another kind";
inline constexpr char kLocalCapacity[] = "JNI local refs exceed the capacity";
inline constexpr char kFrameNotPopped[] = "frame not popped before the native returned";
inline constexpr char kNoFrame[] = "no frame to pop";

// Elements, strings and critical regions.
inline constexpr char kNotReleased[] = "not released before the native returned";
inline constexpr char kReleasedTwice[] = "released twice";
inline constexpr char kNotHandedOut[] = "not handed out by the host";
inline constexpr char kReleasedWithOther[] = "released with another object";
inline constexpr char kWrittenPastEnd[] = "written past the end";
inline constexpr char kCriticalOpen[] = "critical region open when the native returned";

// Arguments.
inline constexpr char kNull[] = "null where JNI forbids one";
inline constexpr char kNotClass[] = "not a class";
inline constexpr char kNotArray[] = "not an array";
inline constexpr char kArrayType[] = "array of another type";
inline constexpr char kNotString[] = "not a string";
inline constexpr char kNotThrowable[] = "not a throwable";
inline constexpr char kNegativeLength[] = "negative length";
inline constexpr char kBadUtf8[] = "not valid modified UTF-8";
inline constexpr char kBadMode[] = "release mode not 0, JNI_COMMIT or JNI_ABORT";

// Every slot of the function tables that the host does not implement.
inline constexpr char kNotOffered[] = "not offered by the host";

}  // namespace jnihost::rule
