#include "heap.h"

namespace jnihost {

std::size_t PrimitiveSize(char type) {
    switch (type) {
    case 'Z':
    case 'B':
        return 1;
    case 'C':
    case 'S':
        return 2;
    case 'I':
    case 'F':
        return 4;
    case 'J':
    case 'D':
        return 8;
    default:
        return 0;
    }
}

namespace {

// The length of the type descriptor at `pos`, 0 when none is there.
std::size_t TypeLength(const std::string& text, std::size_t pos) {
    std::size_t i = pos;
    while (i < text.size() && text[i] == '[') ++i;
    if (i >= text.size()) return 0;
    if (text[i] == 'L') {
        const std::size_t end = text.find(';', i);
        if (end == std::string::npos || end == i + 1) return 0;
        for (std::size_t k = i + 1; k < end; ++k)
            if (text[k] == '.' || text[k] == '[' || text[k] == '(' || text[k] == ')') return 0;
        return end + 1 - pos;
    }
    return PrimitiveSize(text[i]) != 0 ? i + 1 - pos : 0;
}

}  // namespace

bool IsTypeDescriptor(const std::string& type) {
    return !type.empty() && TypeLength(type, 0) == type.size();
}

bool SplitDescriptor(const std::string& descriptor, std::vector<std::string>& params, std::string& result) {
    params.clear();
    if (descriptor.empty() || descriptor[0] != '(') return false;
    std::size_t i = 1;
    while (i < descriptor.size() && descriptor[i] != ')') {
        const std::size_t length = TypeLength(descriptor, i);
        if (length == 0) return false;
        params.push_back(descriptor.substr(i, length));
        i += length;
    }
    if (i >= descriptor.size()) return false;
    result = descriptor.substr(i + 1);
    return result == "V" || IsTypeDescriptor(result);
}

Heap::Heap() { AddBuiltinClasses(*this); }

Class* Heap::AddClass(const std::string& name, Class* super, bool builtin) {
    auto cls = std::make_unique<Class>();
    cls->name = name;
    cls->super = super;
    cls->builtin = builtin;
    cls->instanceSlots = super != nullptr ? super->instanceSlots : 0;
    Class* made = cls.get();
    classes[name] = std::move(cls);
    // The class object; java/lang/Class itself gets its class set when it exists.
    made->mirror = NewObject(classClass);
    made->mirror->mirrorOf = made;
    return made;
}

Field* Heap::AddField(Class* cls, const std::string& name, const std::string& descriptor, bool isStatic) {
    Field& field = cls->fields.emplace_back();
    field.owner = cls;
    field.name = name;
    field.descriptor = descriptor;
    field.isStatic = isStatic;
    if (isStatic) {
        field.slot = cls->statics.size();
        cls->statics.emplace_back();
    } else {
        field.slot = cls->instanceSlots++;
    }
    fieldIds.insert(&field);
    return &field;
}

Method* Heap::AddMethod(Class* cls, const std::string& name, const std::string& descriptor, bool isStatic) {
    Method& method = cls->methods.emplace_back();
    method.owner = cls;
    method.name = name;
    method.descriptor = descriptor;
    method.isStatic = isStatic;
    SplitDescriptor(descriptor, method.params, method.result);
    methodIds.insert(&method);
    return &method;
}

Object* Heap::NewObject(Class* cls) {
    auto object = std::make_unique<Object>();
    object->cls = cls;
    if (cls != nullptr) object->fields.resize(cls->instanceSlots);
    Object* made = object.get();
    objects.push_back(std::move(object));
    objectSet.insert(made);
    return made;
}

Object* Heap::NewArray(Class* arrayClass, jsize length) {
    Object* array = NewObject(arrayClass);
    array->length = length;
    const std::size_t size = PrimitiveSize(arrayClass->element.size() == 1 ? arrayClass->element[0] : 'L');
    if (size != 0)
        array->primitives.assign(static_cast<std::size_t>(length) * size, 0);
    else
        array->elements.assign(static_cast<std::size_t>(length), nullptr);
    return array;
}

Object* Heap::NewString(const std::u16string& text) {
    Object* string = NewObject(stringClass);
    string->text = text;
    return string;
}

Class* Heap::MakeArrayClass(const std::string& name) {
    const std::string element = name.substr(1);
    if (!IsTypeDescriptor(element)) return nullptr;
    Class* elementClass = nullptr;
    if (element[0] == 'L') {
        elementClass = FindClass(element.substr(1, element.size() - 2));
        if (elementClass == nullptr) return nullptr;
    } else if (element[0] == '[') {
        elementClass = FindClass(element);
        if (elementClass == nullptr) return nullptr;
    }
    Class* cls = AddClass(name, objectClass, true);
    cls->isArray = true;
    cls->element = element;
    cls->elementClass = elementClass;
    return cls;
}

Class* Heap::FindClass(const std::string& name) {
    auto found = classes.find(name);
    if (found != classes.end()) return found->second.get();
    if (!name.empty() && name[0] == '[') return MakeArrayClass(name);
    return nullptr;
}

bool Heap::IsAssignable(const Class* from, const Class* to) {
    if (from == nullptr || to == nullptr) return false;
    if (from->isArray && to->isArray) {
        if (from->elementClass == nullptr || to->elementClass == nullptr) return from == to;
        return IsAssignable(from->elementClass, to->elementClass);
    }
    for (const Class* c = from; c != nullptr; c = c->super)
        if (c == to) return true;
    return false;
}

Field* Heap::FindField(Class* cls, const std::string& name, const std::string& descriptor, bool isStatic) {
    for (Class* c = cls; c != nullptr; c = c->super)
        for (Field& field : c->fields)
            if (field.name == name && field.descriptor == descriptor && field.isStatic == isStatic) return &field;
    return nullptr;
}

Method* Heap::FindMethod(Class* cls, const std::string& name, const std::string& descriptor, bool isStatic) {
    for (Class* c = cls; c != nullptr; c = c->super) {
        for (Method& method : c->methods)
            if (method.name == name && method.descriptor == descriptor && method.isStatic == isStatic)
                return &method;
        if (name == "<init>" || name == "<clinit>") break;  // never inherited
    }
    return nullptr;
}

Method* Heap::Virtual(Class* cls, Method* method) {
    if (method->isStatic || method->name == "<init>") return method;
    for (Class* c = cls; c != nullptr && c != method->owner; c = c->super)
        for (Method& candidate : c->methods)
            if (candidate.name == method->name && candidate.descriptor == method->descriptor && !candidate.isStatic)
                return &candidate;
    return method;
}

bool Heap::IsField(const void* id) const { return fieldIds.count(id) != 0; }
bool Heap::IsMethod(const void* id) const { return methodIds.count(id) != 0; }
bool Heap::IsObject(const Object* object) const { return objectSet.count(object) != 0; }

namespace {

void AddClasses(Heap& heap, const ClassInfo* classes, std::size_t count, bool simulator) {
    // Superclasses first: a class whose superclass is not made yet waits.
    std::vector<const ClassInfo*> waiting;
    for (std::size_t i = 0; i < count; ++i) waiting.push_back(&classes[i]);
    while (!waiting.empty()) {
        std::vector<const ClassInfo*> later;
        for (const ClassInfo* info : waiting) {
            Class* super = heap.FindClass(info->superclass);
            if (super == nullptr) {
                later.push_back(info);
                continue;
            }
            Class* cls = heap.AddClass(info->name, super, false);
            cls->simulator = simulator;
            for (std::size_t f = 0; f < info->fieldCount; ++f)
                heap.AddField(cls, info->fields[f].name, info->fields[f].descriptor, info->fields[f].isStatic);
            for (std::size_t m = 0; m < info->methodCount; ++m) {
                const MemberInfo& member = info->methods[m];
                Method* method = heap.AddMethod(cls, member.name, member.descriptor, member.isStatic);
                method->isNative = member.isNative;
                method->thunk = member.thunk;
            }
        }
        if (later.size() == waiting.size()) break;  // superclasses the host does not know
        waiting.swap(later);
    }
}

}  // namespace

void AddApiClasses(Heap& heap) {
    AddClasses(heap, ApiClasses(), ApiClassCount(), false);
    AddClasses(heap, SimClasses(), SimClassCount(), true);
}

}  // namespace jnihost
