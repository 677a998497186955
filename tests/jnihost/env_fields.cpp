// Env functions of fields: Get/Set<Type>Field and GetStatic/SetStatic
// <Type>Field for every primitive type and for objects. The field ID must
// be one the host gave, of the kind (static or instance) and type the
// function names, and the object (or class) must be of the field's class.
#include "host_state.h"
#include "jvalues.h"

namespace jnihost {
namespace {

Field* CheckField(EnvCall& call, jfieldID id, bool isStatic, char type) {
    if (id == nullptr || !call.host.heap.IsField(id)) {
        call.host.Breach(call.function, rule::kBadFieldId);
        return nullptr;
    }
    auto* field = reinterpret_cast<Field*>(id);
    if (field->isStatic != isStatic) {
        call.host.Breach(call.function, isStatic ? rule::kInstanceAsStatic : rule::kStaticAsInstance);
        return nullptr;
    }
    const char declared = field->descriptor[0];
    if (IsObjectType(type) ? !IsObjectType(declared) : declared != type) {
        call.host.Breach(call.function, rule::kFieldType);
        return nullptr;
    }
    return field;
}

// The value slot of an instance field of the object, or null after a breach.
Value* InstanceSlot(EnvCall& call, jobject obj, jfieldID id, char type) {
    if (!call.ok) return nullptr;
    Object* object = call.host.Require(call.thread, obj, call.function);
    if (object == nullptr) return nullptr;
    Field* field = CheckField(call, id, false, type);
    if (field == nullptr) return nullptr;
    if (!Heap::IsAssignable(object->cls, field->owner)) {
        call.host.Breach(call.function, rule::kOtherClass);
        return nullptr;
    }
    return &object->fields[field->slot];
}

Value* StaticSlot(EnvCall& call, jclass clazz, jfieldID id, char type) {
    if (!call.ok) return nullptr;
    Class* cls = call.host.RequireClass(call.thread, clazz, call.function);
    if (cls == nullptr) return nullptr;
    Field* field = CheckField(call, id, true, type);
    if (field == nullptr) return nullptr;
    if (!Heap::IsAssignable(cls, field->owner)) {
        call.host.Breach(call.function, rule::kOtherClass);
        return nullptr;
    }
    return &field->owner->statics[field->slot];
}

// The declared class of an object field, null when the host does not know it.
Class* DeclaredClass(Heap& heap, jfieldID id) {
    const std::string& descriptor = reinterpret_cast<Field*>(id)->descriptor;
    return heap.FindClass(descriptor[0] == 'L' ? descriptor.substr(1, descriptor.size() - 2) : descriptor);
}

// Stores an object into a field slot, if it may be held there.
void StoreObject(EnvCall& call, Value* slot, jfieldID id, jobject value) {
    Object* object = nullptr;
    if (slot == nullptr || !call.host.Resolve(call.thread, value, call.function, object)) return;
    Class* declared = DeclaredClass(call.host.heap, id);
    if (object != nullptr && declared != nullptr && !Heap::IsAssignable(object->cls, declared)) {
        call.host.Breach(call.function, rule::kValueClass);
        return;
    }
    slot->object = object;
}

#define JNIHOST_FIELDS(T, Type, Letter, Member)                                                         \
    T JNICALL Get##Type##Field(JNIEnv* env, jobject obj, jfieldID id) {                                   \
        EnvCall call(env, "Get" #Type "Field");                                                          \
        Value* slot = InstanceSlot(call, obj, id, Primitive<T>::kType);                                   \
        return slot != nullptr ? Primitive<T>::Of(slot->j) : T{};                                         \
    }                                                                                                     \
    void JNICALL Set##Type##Field(JNIEnv* env, jobject obj, jfieldID id, T value) {                       \
        EnvCall call(env, "Set" #Type "Field");                                                          \
        if (Value* slot = InstanceSlot(call, obj, id, Primitive<T>::kType)) Primitive<T>::Of(slot->j) = value; \
    }                                                                                                     \
    T JNICALL GetStatic##Type##Field(JNIEnv* env, jclass clazz, jfieldID id) {                            \
        EnvCall call(env, "GetStatic" #Type "Field");                                                    \
        Value* slot = StaticSlot(call, clazz, id, Primitive<T>::kType);                                   \
        return slot != nullptr ? Primitive<T>::Of(slot->j) : T{};                                         \
    }                                                                                                     \
    void JNICALL SetStatic##Type##Field(JNIEnv* env, jclass clazz, jfieldID id, T value) {                \
        EnvCall call(env, "SetStatic" #Type "Field");                                                    \
        if (Value* slot = StaticSlot(call, clazz, id, Primitive<T>::kType)) Primitive<T>::Of(slot->j) = value; \
    }
JNIHOST_FOR_EACH_PRIMITIVE(JNIHOST_FIELDS)
#undef JNIHOST_FIELDS

jobject JNICALL GetObjectField(JNIEnv* env, jobject obj, jfieldID id) {
    EnvCall call(env, "GetObjectField");
    Value* slot = InstanceSlot(call, obj, id, 'L');
    return slot != nullptr ? call.host.NewLocal(call.thread, slot->object, call.function) : nullptr;
}

void JNICALL SetObjectField(JNIEnv* env, jobject obj, jfieldID id, jobject value) {
    EnvCall call(env, "SetObjectField");
    StoreObject(call, InstanceSlot(call, obj, id, 'L'), id, value);
}

jobject JNICALL GetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID id) {
    EnvCall call(env, "GetStaticObjectField");
    Value* slot = StaticSlot(call, clazz, id, 'L');
    return slot != nullptr ? call.host.NewLocal(call.thread, slot->object, call.function) : nullptr;
}

void JNICALL SetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID id, jobject value) {
    EnvCall call(env, "SetStaticObjectField");
    StoreObject(call, StaticSlot(call, clazz, id, 'L'), id, value);
}

}  // namespace

void FillFieldFunctions(JNINativeInterface_& table) {
#define JNIHOST_FILL(T, Type, Letter, Member)               \
    table.Get##Type##Field = Get##Type##Field;               \
    table.Set##Type##Field = Set##Type##Field;               \
    table.GetStatic##Type##Field = GetStatic##Type##Field;   \
    table.SetStatic##Type##Field = SetStatic##Type##Field;
    JNIHOST_FOR_EACH_PRIMITIVE(JNIHOST_FILL)
    JNIHOST_FILL(jobject, Object, 'L', l)
#undef JNIHOST_FILL
}

}  // namespace jnihost
