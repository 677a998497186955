// The member of a jvalue for each primitive type, and the descriptor letter
// of each, for the templates of the env functions.
#pragma once

#include <jni.h>

namespace jnihost {

template <class T>
struct Primitive;

// The eight primitive types, each as X(type, its name in the names of the
// JNI functions, its descriptor letter, its jvalue member).
#define JNIHOST_FOR_EACH_PRIMITIVE(X) \
    X(jboolean, Boolean, 'Z', z)      \
    X(jbyte, Byte, 'B', b)            \
    X(jchar, Char, 'C', c)            \
    X(jshort, Short, 'S', s)          \
    X(jint, Int, 'I', i)              \
    X(jlong, Long, 'J', j)            \
    X(jfloat, Float, 'F', f)          \
    X(jdouble, Double, 'D', d)

#define JNIHOST_PRIMITIVE(T, Name, Letter, Member)             \
    template <>                                                \
    struct Primitive<T> {                                      \
        static constexpr char kType = Letter;                  \
        static constexpr const char* kName = #Name;            \
        static T& Of(jvalue& v) { return v.Member; }           \
        static T Of(const jvalue& v) { return v.Member; }      \
    };
JNIHOST_FOR_EACH_PRIMITIVE(JNIHOST_PRIMITIVE)
#undef JNIHOST_PRIMITIVE

// Whether a type descriptor names an object type.
inline bool IsObjectType(char type) { return type == 'L' || type == '['; }

}  // namespace jnihost
