// Env functions of method calls: Call<Type>Method[V|A],
// CallStatic<Type>Method[V|A], NewObject[V|A], RegisterNatives and
// UnregisterNatives. A call of a native method of the class table runs its
// bound function through the call thunk of its descriptor; a method of a
// built-in class runs in the host; a no-argument constructor of an API
// class only makes the object; any other Java method is a breach (no Java
// code runs in the host).
#include <cstdarg>
#include <string>
#include <vector>

#include "host_state.h"
#include "jvalues.h"
#include "mutf8.h"

namespace jnihost {
namespace {

// The arguments of a call: from a va_list (promoted as C varargs are) or a
// jvalue array. Object arguments must be live references.
bool ReadArgs(EnvCall& call, const Method* method, va_list* list, const jvalue* array, std::vector<Value>& args) {
    for (std::size_t i = 0; i < method->params.size(); ++i) {
        const char type = method->params[i][0];
        jvalue v{};
        if (array != nullptr) {
            v = array[i];
        } else if (list != nullptr) {
            switch (type) {
            case 'Z':
                v.z = static_cast<jboolean>(va_arg(*list, int));
                break;
            case 'B':
                v.b = static_cast<jbyte>(va_arg(*list, int));
                break;
            case 'C':
                v.c = static_cast<jchar>(va_arg(*list, int));
                break;
            case 'S':
                v.s = static_cast<jshort>(va_arg(*list, int));
                break;
            case 'I':
                v.i = va_arg(*list, jint);
                break;
            case 'J':
                v.j = va_arg(*list, jlong);
                break;
            case 'F':
                v.f = static_cast<jfloat>(va_arg(*list, double));
                break;
            case 'D':
                v.d = va_arg(*list, double);
                break;
            default:
                v.l = va_arg(*list, jobject);
                break;
            }
        }
        Value value;
        if (IsObjectType(type)) {
            if (!call.host.Resolve(call.thread, v.l, call.function, value.object)) return false;
        } else {
            value.j = v;
        }
        args.push_back(value);
    }
    return true;
}

Method* CheckMethod(EnvCall& call, jmethodID id, bool isStatic, char result) {
    if (id == nullptr || !call.host.heap.IsMethod(id)) {
        call.host.Breach(call.function, rule::kBadMethodId);
        return nullptr;
    }
    auto* method = reinterpret_cast<Method*>(id);
    if (method->isStatic != isStatic) {
        call.host.Breach(call.function, isStatic ? rule::kInstanceAsStatic : rule::kStaticAsInstance);
        return nullptr;
    }
    const char declared = method->result[0];
    if (IsObjectType(result) ? !IsObjectType(declared) : declared != result) {
        call.host.Breach(call.function, rule::kResultType);
        return nullptr;
    }
    return method;
}

// One call of an instance method (Static false) or a static method.
template <bool Static>
Value CallMethod(JNIEnv* env, const char* function, jobject target, jmethodID id, char result, va_list* list,
                 const jvalue* array) {
    EnvCall call(env, function);
    if (!call.ok) return {};
    Object* self = nullptr;
    Class* cls = nullptr;
    if (Static) {
        cls = call.host.RequireClass(call.thread, static_cast<jclass>(target), function);
        if (cls == nullptr) return {};
    } else {
        self = call.host.Require(call.thread, target, function);
        if (self == nullptr) return {};
    }
    Method* method = CheckMethod(call, id, Static, result);
    if (method == nullptr) return {};
    if (!Heap::IsAssignable(Static ? cls : self->cls, method->owner)) {
        call.host.Breach(function, rule::kOtherClass);
        return {};
    }
    std::vector<Value> args;
    if (!ReadArgs(call, method, list, array, args)) return {};
    Value value = Static ? call.host.Invoke(call.thread, call.lock, function, method, method->owner->mirror, args)
                         : call.host.Invoke(call.thread, call.lock, function, call.host.heap.Virtual(self->cls, method),
                                            self, args);
    // An object result is a new local reference of the caller's frame.
    if (IsObjectType(result)) value.j.l = call.host.NewLocal(call.thread, value.object, function);
    return value;
}

template <class T>
T Result(const Value& value) {
    return Primitive<T>::Of(value.j);
}

#define JNIHOST_CALLS(T, Type, Letter, Convert)                                                             \
    T JNICALL Call##Type##MethodV(JNIEnv* env, jobject obj, jmethodID id, va_list args) {                   \
        va_list copy;                                                                                       \
        va_copy(copy, args);                                                                                \
        Value value = CallMethod<false>(env, "Call" #Type "MethodV", obj, id, Letter, &copy, nullptr);      \
        va_end(copy);                                                                                       \
        return Convert;                                                                                     \
    }                                                                                                       \
    T JNICALL Call##Type##Method(JNIEnv* env, jobject obj, jmethodID id, ...) {                             \
        va_list args;                                                                                       \
        va_start(args, id);                                                                                 \
        Value value = CallMethod<false>(env, "Call" #Type "Method", obj, id, Letter, &args, nullptr);       \
        va_end(args);                                                                                       \
        return Convert;                                                                                     \
    }                                                                                                       \
    T JNICALL Call##Type##MethodA(JNIEnv* env, jobject obj, jmethodID id, const jvalue* args) {             \
        Value value = CallMethod<false>(env, "Call" #Type "MethodA", obj, id, Letter, nullptr, args);       \
        return Convert;                                                                                     \
    }                                                                                                       \
    T JNICALL CallStatic##Type##MethodV(JNIEnv* env, jclass cls, jmethodID id, va_list args) {              \
        va_list copy;                                                                                       \
        va_copy(copy, args);                                                                                \
        Value value = CallMethod<true>(env, "CallStatic" #Type "MethodV", cls, id, Letter, &copy, nullptr); \
        va_end(copy);                                                                                       \
        return Convert;                                                                                     \
    }                                                                                                       \
    T JNICALL CallStatic##Type##Method(JNIEnv* env, jclass cls, jmethodID id, ...) {                        \
        va_list args;                                                                                       \
        va_start(args, id);                                                                                 \
        Value value = CallMethod<true>(env, "CallStatic" #Type "Method", cls, id, Letter, &args, nullptr);  \
        va_end(args);                                                                                       \
        return Convert;                                                                                     \
    }                                                                                                       \
    T JNICALL CallStatic##Type##MethodA(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {        \
        Value value = CallMethod<true>(env, "CallStatic" #Type "MethodA", cls, id, Letter, nullptr, args);  \
        return Convert;                                                                                     \
    }
#define JNIHOST_PRIMITIVE_CALLS(T, Type, Letter, Member) JNIHOST_CALLS(T, Type, Letter, Result<T>(value))
JNIHOST_FOR_EACH_PRIMITIVE(JNIHOST_PRIMITIVE_CALLS)
#undef JNIHOST_PRIMITIVE_CALLS
JNIHOST_CALLS(jobject, Object, 'L', value.j.l)
JNIHOST_CALLS(void, Void, 'V', (void)value)
#undef JNIHOST_CALLS

jobject NewObjectWith(JNIEnv* env, const char* function, jclass clazz, jmethodID id, va_list* list,
                      const jvalue* array) {
    EnvCall call(env, function);
    if (!call.ok) return nullptr;
    Class* cls = call.host.RequireClass(call.thread, clazz, function);
    if (cls == nullptr) return nullptr;
    Method* method = CheckMethod(call, id, false, 'V');
    if (method == nullptr) return nullptr;
    if (method->name != "<init>" || !Heap::IsAssignable(cls, method->owner)) {
        call.host.Breach(function, rule::kOtherClass);
        return nullptr;
    }
    if (cls->isArray || cls == call.host.heap.ClassClass()) {
        call.host.Throw(call.thread, "java/lang/InstantiationException", cls->name);
        return nullptr;
    }
    std::vector<Value> args;
    if (!ReadArgs(call, method, list, array, args)) return nullptr;
    Object* object = call.host.heap.NewObject(cls);
    const std::size_t breaches = call.host.breaches.size();
    call.host.Invoke(call.thread, call.lock, function, method, object, args);
    if (call.thread.pending != nullptr || call.host.breaches.size() != breaches) return nullptr;
    return call.host.NewLocal(call.thread, object, function);
}

jobject JNICALL NewObjectV(JNIEnv* env, jclass clazz, jmethodID id, va_list args) {
    va_list copy;
    va_copy(copy, args);
    jobject object = NewObjectWith(env, "NewObjectV", clazz, id, &copy, nullptr);
    va_end(copy);
    return object;
}

jobject JNICALL NewObject(JNIEnv* env, jclass clazz, jmethodID id, ...) {
    va_list args;
    va_start(args, id);
    jobject object = NewObjectWith(env, "NewObject", clazz, id, &args, nullptr);
    va_end(args);
    return object;
}

jobject JNICALL NewObjectA(JNIEnv* env, jclass clazz, jmethodID id, const jvalue* args) {
    return NewObjectWith(env, "NewObjectA", clazz, id, nullptr, args);
}

jint JNICALL RegisterNatives(JNIEnv* env, jclass clazz, const JNINativeMethod* methods, jint count) {
    EnvCall call(env, "RegisterNatives");
    if (!call.ok) return JNI_ERR;
    Class* cls = call.host.RequireClass(call.thread, clazz, call.function);
    if (cls == nullptr) return JNI_ERR;
    if (methods == nullptr && count > 0) {
        call.host.Breach(call.function, rule::kNull);
        return JNI_ERR;
    }
    for (jint i = 0; i < count; ++i) {
        const JNINativeMethod& entry = methods[i];
        if (entry.name == nullptr || entry.signature == nullptr || entry.fnPtr == nullptr) {
            call.host.Breach(call.function, rule::kNull);
            return JNI_ERR;
        }
        if (!IsModifiedUtf8(entry.name) || !IsModifiedUtf8(entry.signature)) {
            call.host.Breach(call.function, rule::kBadUtf8);
            return JNI_ERR;
        }
        Method* found = nullptr;
        for (Method& method : cls->methods)
            if (method.name == entry.name && method.descriptor == entry.signature && method.isNative) found = &method;
        if (found == nullptr) {
            call.host.Throw(call.thread, "java/lang/NoSuchMethodError", entry.name);
            return JNI_ERR;
        }
        found->bound = reinterpret_cast<NativeFunction>(entry.fnPtr);
    }
    return JNI_OK;
}

jint JNICALL UnregisterNatives(JNIEnv* env, jclass clazz) {
    EnvCall call(env, "UnregisterNatives");
    if (!call.ok) return JNI_ERR;
    Class* cls = call.host.RequireClass(call.thread, clazz, call.function);
    if (cls == nullptr) return JNI_ERR;
    for (Method& method : cls->methods) method.bound = nullptr;
    return JNI_OK;
}

}  // namespace

void FillCallFunctions(JNINativeInterface_& table) {
#define JNIHOST_FILL(T, Type, Letter, Member)                  \
    table.Call##Type##Method = Call##Type##Method;              \
    table.Call##Type##MethodV = Call##Type##MethodV;            \
    table.Call##Type##MethodA = Call##Type##MethodA;            \
    table.CallStatic##Type##Method = CallStatic##Type##Method;  \
    table.CallStatic##Type##MethodV = CallStatic##Type##MethodV; \
    table.CallStatic##Type##MethodA = CallStatic##Type##MethodA;
    JNIHOST_FOR_EACH_PRIMITIVE(JNIHOST_FILL)
    JNIHOST_FILL(jobject, Object, 'L', l)
    JNIHOST_FILL(void, Void, 'V', l)
#undef JNIHOST_FILL
    table.NewObject = NewObject;
    table.NewObjectV = NewObjectV;
    table.NewObjectA = NewObjectA;
    table.RegisterNatives = RegisterNatives;
    table.UnregisterNatives = UnregisterNatives;
}

}  // namespace jnihost
