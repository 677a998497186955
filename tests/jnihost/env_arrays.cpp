// Env functions of arrays: GetArrayLength; object arrays (NewObjectArray,
// Get/SetObjectArrayElement); primitive arrays of every type (New<Type>Array,
// Get/Release<Type>ArrayElements, Get/Set<Type>ArrayRegion); and
// Get/ReleasePrimitiveArrayCritical. Elements and critical regions are
// copies with guard bytes, checked at their release.
#include <cstring>
#include <string>

#include "host_state.h"
#include "jvalues.h"

namespace jnihost {
namespace {

// `type`: the element type a function needs ('I' ...), 'L' for an array of
// objects, 'P' for any primitive array, 0 for any array.
Object* RequireArray(EnvCall& call, jarray ref, char type) {
    if (!call.ok) return nullptr;
    Object* array = call.host.Require(call.thread, ref, call.function);
    if (array == nullptr) return nullptr;
    if (!array->cls->isArray) {
        call.host.Breach(call.function, rule::kNotArray);
        return nullptr;
    }
    const std::string& element = array->cls->element;
    const bool primitive = element.size() == 1;
    const bool fits = type == 0 || (type == 'L' && !primitive) || (type == 'P' && primitive) ||
                      (primitive && element[0] == type);
    if (!fits) {
        call.host.Breach(call.function, rule::kArrayType);
        return nullptr;
    }
    return array;
}

bool InBounds(EnvCall& call, const Object* array, jsize start, jsize length) {
    if (start < 0 || length < 0 || start > array->length - length) {
        call.host.Throw(call.thread, "java/lang/ArrayIndexOutOfBoundsException",
                        "Array region " + std::to_string(start) + ".." + std::to_string(static_cast<long long>(start) + length) +
                            " out of bounds for length " + std::to_string(array->length));
        return false;
    }
    return true;
}

jsize JNICALL GetArrayLength(JNIEnv* env, jarray ref) {
    EnvCall call(env, "GetArrayLength");
    Object* array = RequireArray(call, ref, 0);
    return array != nullptr ? array->length : 0;
}

jobjectArray JNICALL NewObjectArray(JNIEnv* env, jsize length, jclass elementClass, jobject initial) {
    EnvCall call(env, "NewObjectArray");
    if (!call.ok) return nullptr;
    Class* element = call.host.RequireClass(call.thread, elementClass, call.function);
    Object* init = nullptr;
    if (element == nullptr || !call.host.Resolve(call.thread, initial, call.function, init)) return nullptr;
    if (length < 0) {
        call.host.Throw(call.thread, "java/lang/NegativeArraySizeException", std::to_string(length));
        return nullptr;
    }
    if (init != nullptr && !Heap::IsAssignable(init->cls, element)) {
        call.host.Throw(call.thread, "java/lang/ArrayStoreException", init->cls->name);
        return nullptr;
    }
    const std::string name = "[" + (element->isArray ? element->name : "L" + element->name + ";");
    Object* array = call.host.heap.NewArray(call.host.heap.FindClass(name), length);
    for (Object*& slot : array->elements) slot = init;
    return static_cast<jobjectArray>(call.host.NewLocal(call.thread, array, call.function));
}

jobject JNICALL GetObjectArrayElement(JNIEnv* env, jobjectArray ref, jsize index) {
    EnvCall call(env, "GetObjectArrayElement");
    Object* array = RequireArray(call, ref, 'L');
    if (array == nullptr || !InBounds(call, array, index, 1)) return nullptr;
    return call.host.NewLocal(call.thread, array->elements[static_cast<std::size_t>(index)], call.function);
}

void JNICALL SetObjectArrayElement(JNIEnv* env, jobjectArray ref, jsize index, jobject value) {
    EnvCall call(env, "SetObjectArrayElement");
    Object* array = RequireArray(call, ref, 'L');
    Object* object = nullptr;
    if (array == nullptr || !call.host.Resolve(call.thread, value, call.function, object)) return;
    if (!InBounds(call, array, index, 1)) return;
    if (object != nullptr && !Heap::IsAssignable(object->cls, array->cls->elementClass)) {
        call.host.Throw(call.thread, "java/lang/ArrayStoreException", object->cls->name);
        return;
    }
    array->elements[static_cast<std::size_t>(index)] = object;
}

template <class T>
jarray NewArray(JNIEnv* env, const char* function, jsize length) {
    EnvCall call(env, function);
    if (!call.ok) return nullptr;
    if (length < 0) {
        call.host.Throw(call.thread, "java/lang/NegativeArraySizeException", std::to_string(length));
        return nullptr;
    }
    Class* cls = call.host.heap.FindClass(std::string("[") + Primitive<T>::kType);
    return static_cast<jarray>(call.host.NewLocal(call.thread, call.host.heap.NewArray(cls, length), function));
}

template <class T>
T* GetElements(JNIEnv* env, const char* function, jarray ref, jboolean* isCopy) {
    EnvCall call(env, function);
    Object* array = RequireArray(call, ref, Primitive<T>::kType);
    if (array == nullptr) return nullptr;
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    Held* h = call.host.HandOut(call.thread, function, HeldKind::Elements, Primitive<T>::kType, array,
                                array->primitives.data(), array->primitives.size());
    return reinterpret_cast<T*>(h->storage.data());
}

// The end of Release<Type>ArrayElements and ReleasePrimitiveArrayCritical.
void ReleaseArray(EnvCall& call, Object* array, const void* elements, jint mode, HeldKind kind, char type) {
    if (mode != 0 && mode != JNI_COMMIT && mode != JNI_ABORT) {
        call.host.Breach(call.function, rule::kBadMode);
        return;
    }
    Held* h = call.host.TakeBack(call.thread, call.function, elements, array);
    if (h == nullptr) return;
    if (h->kind != kind || (type != 0 && h->type != type)) {
        call.host.Breach(call.function, rule::kArrayType);
        return;
    }
    if (mode != JNI_ABORT && h->size != 0) std::memcpy(array->primitives.data(), h->storage.data(), h->size);
    if (kind == HeldKind::Critical && mode != JNI_COMMIT) --call.thread.critical;
    if (mode != JNI_COMMIT) call.host.Finish(h);
}

template <class T>
void ReleaseElements(JNIEnv* env, const char* function, jarray ref, T* elements, jint mode) {
    EnvCall call(env, function, kWithException);
    Object* array = RequireArray(call, ref, Primitive<T>::kType);
    if (array != nullptr) ReleaseArray(call, array, elements, mode, HeldKind::Elements, Primitive<T>::kType);
}

template <class T>
void GetRegion(JNIEnv* env, const char* function, jarray ref, jsize start, jsize length, T* buffer) {
    EnvCall call(env, function);
    Object* array = RequireArray(call, ref, Primitive<T>::kType);
    if (array == nullptr || !InBounds(call, array, start, length)) return;
    if (buffer == nullptr && length > 0) {
        call.host.Breach(function, rule::kNull);
        return;
    }
    if (length > 0)
        std::memcpy(buffer, array->primitives.data() + static_cast<std::size_t>(start) * sizeof(T),
                    static_cast<std::size_t>(length) * sizeof(T));
}

template <class T>
void SetRegion(JNIEnv* env, const char* function, jarray ref, jsize start, jsize length, const T* buffer) {
    EnvCall call(env, function);
    Object* array = RequireArray(call, ref, Primitive<T>::kType);
    if (array == nullptr || !InBounds(call, array, start, length)) return;
    if (buffer == nullptr && length > 0) {
        call.host.Breach(function, rule::kNull);
        return;
    }
    if (length > 0)
        std::memcpy(array->primitives.data() + static_cast<std::size_t>(start) * sizeof(T), buffer,
                    static_cast<std::size_t>(length) * sizeof(T));
}

#define JNIHOST_ARRAYS(T, Type, Letter, Member)                                                               \
    T##Array JNICALL New##Type##Array(JNIEnv* env, jsize length) {                                             \
        return static_cast<T##Array>(NewArray<T>(env, "New" #Type "Array", length));                           \
    }                                                                                                           \
    T* JNICALL Get##Type##ArrayElements(JNIEnv* env, T##Array array, jboolean* isCopy) {                       \
        return GetElements<T>(env, "Get" #Type "ArrayElements", array, isCopy);                                 \
    }                                                                                                           \
    void JNICALL Release##Type##ArrayElements(JNIEnv* env, T##Array array, T* elements, jint mode) {           \
        ReleaseElements<T>(env, "Release" #Type "ArrayElements", array, elements, mode);                        \
    }                                                                                                           \
    void JNICALL Get##Type##ArrayRegion(JNIEnv* env, T##Array array, jsize start, jsize length, T* buffer) {   \
        GetRegion<T>(env, "Get" #Type "ArrayRegion", array, start, length, buffer);                             \
    }                                                                                                           \
    void JNICALL Set##Type##ArrayRegion(JNIEnv* env, T##Array array, jsize start, jsize length,                \
                                        const T* buffer) {                                                      \
        SetRegion<T>(env, "Set" #Type "ArrayRegion", array, start, length, buffer);                             \
    }
JNIHOST_FOR_EACH_PRIMITIVE(JNIHOST_ARRAYS)
#undef JNIHOST_ARRAYS

void* JNICALL GetPrimitiveArrayCritical(JNIEnv* env, jarray ref, jboolean* isCopy) {
    EnvCall call(env, "GetPrimitiveArrayCritical", kInCriticalRegion);
    Object* array = RequireArray(call, ref, 'P');
    if (array == nullptr) return nullptr;
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    Held* h = call.host.HandOut(call.thread, call.function, HeldKind::Critical, array->cls->element[0], array,
                                array->primitives.data(), array->primitives.size());
    ++call.thread.critical;
    return h->storage.data();
}

void JNICALL ReleasePrimitiveArrayCritical(JNIEnv* env, jarray ref, void* elements, jint mode) {
    EnvCall call(env, "ReleasePrimitiveArrayCritical", kInCriticalRegion | kWithException);
    Object* array = RequireArray(call, ref, 'P');
    if (array != nullptr) ReleaseArray(call, array, elements, mode, HeldKind::Critical, 0);
}

}  // namespace

void FillArrayFunctions(JNINativeInterface_& table) {
    table.GetArrayLength = GetArrayLength;
    table.NewObjectArray = NewObjectArray;
    table.GetObjectArrayElement = GetObjectArrayElement;
    table.SetObjectArrayElement = SetObjectArrayElement;
#define JNIHOST_FILL(T, Type, Letter, Member)                            \
    table.New##Type##Array = New##Type##Array;                            \
    table.Get##Type##ArrayElements = Get##Type##ArrayElements;            \
    table.Release##Type##ArrayElements = Release##Type##ArrayElements;    \
    table.Get##Type##ArrayRegion = Get##Type##ArrayRegion;                \
    table.Set##Type##ArrayRegion = Set##Type##ArrayRegion;
    JNIHOST_FOR_EACH_PRIMITIVE(JNIHOST_FILL)
#undef JNIHOST_FILL
    table.GetPrimitiveArrayCritical = GetPrimitiveArrayCritical;
    table.ReleasePrimitiveArrayCritical = ReleasePrimitiveArrayCritical;
}

}  // namespace jnihost
