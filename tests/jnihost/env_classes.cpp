// Env functions of classes and objects: FindClass, GetSuperclass,
// IsAssignableFrom, GetObjectClass, IsInstanceOf, IsSameObject, AllocObject
// and the field and method lookups, answered from the host's classes (the
// class table and the built-in classes): a member that does not exist gives
// NoSuchFieldError or NoSuchMethodError, as a virtual machine does.
#include <string>

#include "host_state.h"
#include "mutf8.h"

namespace jnihost {
namespace {

// A text argument that must be given and be modified UTF-8.
bool CheckText(EnvCall& call, const char* text) {
    if (text == nullptr) {
        call.host.Breach(call.function, rule::kNull);
        return false;
    }
    if (!IsModifiedUtf8(text)) {
        call.host.Breach(call.function, rule::kBadUtf8);
        return false;
    }
    return true;
}

jclass JNICALL FindClass(JNIEnv* env, const char* name) {
    EnvCall call(env, "FindClass");
    if (!call.ok || !CheckText(call, name)) return nullptr;
    Class* cls = call.host.heap.FindClass(name);
    if (cls == nullptr) {
        call.host.Throw(call.thread, "java/lang/NoClassDefFoundError", name);
        return nullptr;
    }
    return static_cast<jclass>(call.host.NewLocal(call.thread, cls->mirror, call.function));
}

jclass JNICALL GetSuperclass(JNIEnv* env, jclass sub) {
    EnvCall call(env, "GetSuperclass");
    if (!call.ok) return nullptr;
    Class* cls = call.host.RequireClass(call.thread, sub, call.function);
    if (cls == nullptr || cls->super == nullptr) return nullptr;
    return static_cast<jclass>(call.host.NewLocal(call.thread, cls->super->mirror, call.function));
}

jboolean JNICALL IsAssignableFrom(JNIEnv* env, jclass sub, jclass sup) {
    EnvCall call(env, "IsAssignableFrom");
    if (!call.ok) return JNI_FALSE;
    Class* from = call.host.RequireClass(call.thread, sub, call.function);
    Class* to = from != nullptr ? call.host.RequireClass(call.thread, sup, call.function) : nullptr;
    return to != nullptr && Heap::IsAssignable(from, to) ? JNI_TRUE : JNI_FALSE;
}

jclass JNICALL GetObjectClass(JNIEnv* env, jobject obj) {
    EnvCall call(env, "GetObjectClass");
    if (!call.ok) return nullptr;
    Object* object = call.host.Require(call.thread, obj, call.function);
    if (object == nullptr) return nullptr;
    return static_cast<jclass>(call.host.NewLocal(call.thread, object->cls->mirror, call.function));
}

jboolean JNICALL IsInstanceOf(JNIEnv* env, jobject obj, jclass clazz) {
    EnvCall call(env, "IsInstanceOf");
    if (!call.ok) return JNI_FALSE;
    Object* object = nullptr;
    if (!call.host.Resolve(call.thread, obj, call.function, object)) return JNI_FALSE;
    Class* cls = call.host.RequireClass(call.thread, clazz, call.function);
    if (cls == nullptr) return JNI_FALSE;
    // Null may be cast to any class.
    return object == nullptr || Heap::IsAssignable(object->cls, cls) ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL IsSameObject(JNIEnv* env, jobject obj1, jobject obj2) {
    EnvCall call(env, "IsSameObject");
    if (!call.ok) return JNI_FALSE;
    Object* first = nullptr;
    Object* second = nullptr;
    if (!call.host.Resolve(call.thread, obj1, call.function, first) ||
        !call.host.Resolve(call.thread, obj2, call.function, second))
        return JNI_FALSE;
    return first == second ? JNI_TRUE : JNI_FALSE;
}

jobject JNICALL AllocObject(JNIEnv* env, jclass clazz) {
    EnvCall call(env, "AllocObject");
    if (!call.ok) return nullptr;
    Class* cls = call.host.RequireClass(call.thread, clazz, call.function);
    if (cls == nullptr) return nullptr;
    if (cls->isArray || cls == call.host.heap.ClassClass()) {
        call.host.Throw(call.thread, "java/lang/InstantiationException", cls->name);
        return nullptr;
    }
    return call.host.NewLocal(call.thread, call.host.heap.NewObject(cls), call.function);
}

template <bool Static>
jfieldID JNICALL FieldId(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
    EnvCall call(env, Static ? "GetStaticFieldID" : "GetFieldID");
    if (!call.ok) return nullptr;
    Class* cls = call.host.RequireClass(call.thread, clazz, call.function);
    if (cls == nullptr || !CheckText(call, name) || !CheckText(call, sig)) return nullptr;
    Field* field = call.host.heap.FindField(cls, name, sig, Static);
    if (field == nullptr) {
        call.host.Throw(call.thread, "java/lang/NoSuchFieldError", name);
        return nullptr;
    }
    return reinterpret_cast<jfieldID>(field);
}

template <bool Static>
jmethodID JNICALL MethodId(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
    EnvCall call(env, Static ? "GetStaticMethodID" : "GetMethodID");
    if (!call.ok) return nullptr;
    Class* cls = call.host.RequireClass(call.thread, clazz, call.function);
    if (cls == nullptr || !CheckText(call, name) || !CheckText(call, sig)) return nullptr;
    Method* method = std::string(name) == "<clinit>" ? nullptr : call.host.heap.FindMethod(cls, name, sig, Static);
    if (method == nullptr) {
        call.host.Throw(call.thread, "java/lang/NoSuchMethodError", name);
        return nullptr;
    }
    return reinterpret_cast<jmethodID>(method);
}

}  // namespace

void FillClassFunctions(JNINativeInterface_& table) {
    table.FindClass = FindClass;
    table.GetSuperclass = GetSuperclass;
    table.IsAssignableFrom = IsAssignableFrom;
    table.GetObjectClass = GetObjectClass;
    table.IsInstanceOf = IsInstanceOf;
    table.IsSameObject = IsSameObject;
    table.AllocObject = AllocObject;
    table.GetFieldID = FieldId<false>;
    table.GetStaticFieldID = FieldId<true>;
    table.GetMethodID = MethodId<false>;
    table.GetStaticMethodID = MethodId<true>;
}

}  // namespace jnihost
