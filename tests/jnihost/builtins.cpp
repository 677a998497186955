// The built-in system classes: java/lang/Object, Class, String,
// StringBuffer (the methods the bridge's text protocol calls, and a few a
// driver needs), Throwable and the exceptions and errors that lookups,
// arrays and the bridge raise. Their methods are the host's own.
#include <string>

#include "host_state.h"
#include "mutf8.h"

namespace jnihost {
namespace {

Value IntValue(jint value) {
    Value v;
    v.j.i = value;
    return v;
}

Value ObjectValue(Object* object) {
    Value v;
    v.object = object;
    return v;
}

Value Nothing(HostState&, ThreadState&, Object*, const Value*) { return {}; }

Value ObjectHashCode(HostState&, ThreadState&, Object* self, const Value*) {
    return IntValue(static_cast<jint>(reinterpret_cast<std::uintptr_t>(self) >> 4));
}

Value ObjectEquals(HostState&, ThreadState&, Object* self, const Value* args) {
    Value v;
    v.j.z = self == args[0].object ? JNI_TRUE : JNI_FALSE;
    return v;
}

Value ObjectToString(HostState& host, ThreadState&, Object* self, const Value*) {
    std::string text = self->cls->name;
    for (char& c : text)
        if (c == '/') c = '.';
    text += "@" + std::to_string(reinterpret_cast<std::uintptr_t>(self) >> 4);
    return ObjectValue(host.heap.NewString(std::u16string(text.begin(), text.end())));
}

Value ClassGetName(HostState& host, ThreadState&, Object* self, const Value*) {
    std::string name = self->mirrorOf != nullptr ? self->mirrorOf->name : std::string();
    for (char& c : name)
        if (c == '/') c = '.';
    return ObjectValue(host.heap.NewString(std::u16string(name.begin(), name.end())));
}

Value TextLength(HostState&, ThreadState&, Object* self, const Value*) {
    return IntValue(static_cast<jint>(self->text.size()));
}

Value StringToString(HostState&, ThreadState&, Object* self, const Value*) { return ObjectValue(self); }

Value StringCharAt(HostState& host, ThreadState& thread, Object* self, const Value* args) {
    const jint index = args[0].j.i;
    if (index < 0 || static_cast<std::size_t>(index) >= self->text.size()) {
        host.Throw(thread, "java/lang/StringIndexOutOfBoundsException", "index " + std::to_string(index));
        return {};
    }
    Value v;
    v.j.c = self->text[static_cast<std::size_t>(index)];
    return v;
}

Value BufferFromString(HostState&, ThreadState&, Object* self, const Value* args) {
    static const std::u16string kNull = u"null";
    self->text = args[0].object != nullptr ? args[0].object->text : kNull;
    return {};
}

Value BufferSetLength(HostState& host, ThreadState& thread, Object* self, const Value* args) {
    const jint length = args[0].j.i;
    if (length < 0) {
        host.Throw(thread, "java/lang/StringIndexOutOfBoundsException", "length " + std::to_string(length));
        return {};
    }
    self->text.resize(static_cast<std::size_t>(length), u'\0');
    return {};
}

Value BufferAppendString(HostState&, ThreadState&, Object* self, const Value* args) {
    self->text += args[0].object != nullptr ? args[0].object->text : u"null";
    return ObjectValue(self);
}

Value BufferAppendInt(HostState&, ThreadState&, Object* self, const Value* args) {
    const std::string digits = std::to_string(args[0].j.i);
    self->text += std::u16string(digits.begin(), digits.end());
    return ObjectValue(self);
}

Value BufferToString(HostState& host, ThreadState&, Object* self, const Value*) {
    return ObjectValue(host.heap.NewString(self->text));
}

// The slot of Throwable.detailMessage (the same in every host).
std::size_t detailSlot = 0;

Value ThrowableWithMessage(HostState&, ThreadState&, Object* self, const Value* args) {
    self->fields[detailSlot].object = args[0].object;
    return {};
}

Value ThrowableGetMessage(HostState&, ThreadState&, Object* self, const Value*) {
    return ObjectValue(self->fields[detailSlot].object);
}

Value ThrowableToString(HostState& host, ThreadState& thread, Object* self, const Value* args) {
    Value name = ObjectToString(host, thread, self, args);
    std::u16string text = name.object->text.substr(0, name.object->text.find(u'@'));
    if (Object* message = self->fields[detailSlot].object) text += u": " + message->text;
    return ObjectValue(host.heap.NewString(text));
}

void Add(Heap& heap, Class* cls, const char* name, const char* descriptor, Builtin builtin) {
    heap.AddMethod(cls, name, descriptor, false)->builtin = builtin;
}

// The throwables: name and superclass, superclasses first.
constexpr const char* kThrowables[][2] = {
    {"java/lang/Exception", "java/lang/Throwable"},
    {"java/lang/Error", "java/lang/Throwable"},
    {"java/lang/RuntimeException", "java/lang/Exception"},
    {"java/lang/ReflectiveOperationException", "java/lang/Exception"},
    {"java/lang/ClassNotFoundException", "java/lang/ReflectiveOperationException"},
    {"java/lang/InstantiationException", "java/lang/ReflectiveOperationException"},
    {"java/lang/ArithmeticException", "java/lang/RuntimeException"},
    {"java/lang/ArrayStoreException", "java/lang/RuntimeException"},
    {"java/lang/ClassCastException", "java/lang/RuntimeException"},
    {"java/lang/IllegalArgumentException", "java/lang/RuntimeException"},
    {"java/lang/IllegalStateException", "java/lang/RuntimeException"},
    {"java/lang/NegativeArraySizeException", "java/lang/RuntimeException"},
    {"java/lang/NullPointerException", "java/lang/RuntimeException"},
    {"java/lang/UnsupportedOperationException", "java/lang/RuntimeException"},
    {"java/lang/IndexOutOfBoundsException", "java/lang/RuntimeException"},
    {"java/lang/ArrayIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException"},
    {"java/lang/StringIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException"},
    {"java/lang/LinkageError", "java/lang/Error"},
    {"java/lang/NoClassDefFoundError", "java/lang/LinkageError"},
    {"java/lang/UnsatisfiedLinkError", "java/lang/LinkageError"},
    {"java/lang/IncompatibleClassChangeError", "java/lang/LinkageError"},
    {"java/lang/NoSuchFieldError", "java/lang/IncompatibleClassChangeError"},
    {"java/lang/NoSuchMethodError", "java/lang/IncompatibleClassChangeError"},
    {"java/lang/InstantiationError", "java/lang/IncompatibleClassChangeError"},
    {"java/lang/VirtualMachineError", "java/lang/Error"},
    {"java/lang/OutOfMemoryError", "java/lang/VirtualMachineError"},
    {"java/lang/InternalError", "java/lang/VirtualMachineError"},
};

void AddThrowableConstructors(Heap& heap, Class* cls) {
    Add(heap, cls, "<init>", "()V", Nothing);
    Add(heap, cls, "<init>", "(Ljava/lang/String;)V", ThrowableWithMessage);
}

}  // namespace

void AddBuiltinClasses(Heap& heap) {
    Class* object = heap.AddClass("java/lang/Object", nullptr, true);
    Class* cls = heap.AddClass("java/lang/Class", object, true);
    heap.objectClass = object;
    heap.classClass = cls;
    object->mirror->cls = cls;
    cls->mirror->cls = cls;
    Add(heap, object, "<init>", "()V", Nothing);
    Add(heap, object, "hashCode", "()I", ObjectHashCode);
    Add(heap, object, "equals", "(Ljava/lang/Object;)Z", ObjectEquals);
    Add(heap, object, "toString", "()Ljava/lang/String;", ObjectToString);
    Add(heap, cls, "getName", "()Ljava/lang/String;", ClassGetName);

    Class* string = heap.AddClass("java/lang/String", object, true);
    heap.stringClass = string;
    Add(heap, string, "<init>", "()V", Nothing);
    Add(heap, string, "length", "()I", TextLength);
    Add(heap, string, "charAt", "(I)C", StringCharAt);
    Add(heap, string, "toString", "()Ljava/lang/String;", StringToString);

    Class* buffer = heap.AddClass("java/lang/StringBuffer", object, true);
    heap.stringBufferClass = buffer;
    Add(heap, buffer, "<init>", "()V", Nothing);
    Add(heap, buffer, "<init>", "(I)V", Nothing);
    Add(heap, buffer, "<init>", "(Ljava/lang/String;)V", BufferFromString);
    Add(heap, buffer, "length", "()I", TextLength);
    Add(heap, buffer, "setLength", "(I)V", BufferSetLength);
    Add(heap, buffer, "append", "(Ljava/lang/String;)Ljava/lang/StringBuffer;", BufferAppendString);
    Add(heap, buffer, "append", "(I)Ljava/lang/StringBuffer;", BufferAppendInt);
    Add(heap, buffer, "toString", "()Ljava/lang/String;", BufferToString);

    Class* throwable = heap.AddClass("java/lang/Throwable", object, true);
    heap.throwableClass = throwable;
    detailSlot = heap.AddField(throwable, "detailMessage", "Ljava/lang/String;", false)->slot;
    AddThrowableConstructors(heap, throwable);
    Add(heap, throwable, "getMessage", "()Ljava/lang/String;", ThrowableGetMessage);
    Add(heap, throwable, "toString", "()Ljava/lang/String;", ThrowableToString);
    for (const auto& entry : kThrowables)
        AddThrowableConstructors(heap, heap.AddClass(entry[0], heap.FindClass(entry[1]), true));
}

// The message of a throwable (empty when it has none), for the host's own use.
std::u16string MessageOf(const Object* throwable) {
    if (throwable == nullptr || throwable->fields.size() <= detailSlot) return {};
    const Object* message = throwable->fields[detailSlot].object;
    return message != nullptr ? message->text : std::u16string();
}

void SetMessage(Object* throwable, Object* message) { throwable->fields[detailSlot].object = message; }

}  // namespace jnihost
