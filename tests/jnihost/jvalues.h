// The member of a jvalue for each primitive type, and the descriptor letter
// of each, for the templates of the env functions.
#pragma once

#include <jni.h>

namespace jnihost {

template <class T>
struct Primitive;

#define JNIHOST_PRIMITIVE(T, Letter, Member, Name)             \
    template <>                                                \
    struct Primitive<T> {                                      \
        static constexpr char kType = Letter;                  \
        static constexpr const char* kName = Name;             \
        static T& Of(jvalue& v) { return v.Member; }           \
        static T Of(const jvalue& v) { return v.Member; }      \
    };
JNIHOST_PRIMITIVE(jboolean, 'Z', z, "Boolean")
JNIHOST_PRIMITIVE(jbyte, 'B', b, "Byte")
JNIHOST_PRIMITIVE(jchar, 'C', c, "Char")
JNIHOST_PRIMITIVE(jshort, 'S', s, "Short")
JNIHOST_PRIMITIVE(jint, 'I', i, "Int")
JNIHOST_PRIMITIVE(jlong, 'J', j, "Long")
JNIHOST_PRIMITIVE(jfloat, 'F', f, "Float")
JNIHOST_PRIMITIVE(jdouble, 'D', d, "Double")
#undef JNIHOST_PRIMITIVE

// Whether a type descriptor names an object type.
inline bool IsObjectType(char type) { return type == 'L' || type == '['; }

}  // namespace jnihost
