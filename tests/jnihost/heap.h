// The host's heap: classes with their fields and methods, and the objects
// (plain objects, arrays, strings, class objects). Nothing is collected:
// an object lives until the host goes, so the heap hands out plain
// pointers inside the host; what a native holds are references
// (references.h), never these pointers.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "class_table.h"

namespace jnihost {

struct Object;
struct Class;
struct ThreadState;
struct HostState;

// A field or argument value: the primitive in `j`, or the object.
struct Value {
    jvalue j{};
    Object* object = nullptr;
};

// A method of a built-in class, carried out by the host. It may throw (set
// the thread's pending exception) and then gives any value.
using Builtin = Value (*)(HostState& host, ThreadState& thread, Object* self, const Value* args);

struct Field {
    Class* owner = nullptr;
    std::string name;
    std::string descriptor;
    bool isStatic = false;
    std::size_t slot = 0;  // in Object::fields, or in Class::statics
};

struct Method {
    Class* owner = nullptr;
    std::string name;
    std::string descriptor;
    bool isStatic = false;
    bool isNative = false;
    CallThunk thunk = nullptr;         // natives of the class table
    NativeFunction bound = nullptr;    // a native's function once bound
    Builtin builtin = nullptr;         // methods of the built-in classes
    std::vector<std::string> params;   // argument types of the descriptor
    std::string result;                // result type ("V" for none)
};

struct Class {
    std::string name;  // "java/lang/String", "[I", "[Ljava/lang/String;"
    Class* super = nullptr;
    std::deque<Field> fields;    // declared here (not inherited)
    std::deque<Method> methods;  // declared here
    std::size_t instanceSlots = 0;  // fields of an object, the inherited ones included
    std::vector<Value> statics;
    Object* mirror = nullptr;  // its java/lang/Class object
    // Arrays: the element type ("I", "Ljava/lang/String;", "[B") and, for
    // arrays of objects, the element class.
    bool isArray = false;
    std::string element;
    Class* elementClass = nullptr;
    bool builtin = false;  // a system class of the host, not of the class table
    bool simulator = false;  // its natives are the simulated runtime's (SimClasses)
};

struct Object {
    Class* cls = nullptr;
    std::vector<Value> fields;
    // Arrays.
    jsize length = 0;
    std::vector<std::uint8_t> primitives;  // length * element size
    std::vector<Object*> elements;
    // Strings and string buffers: the text in UTF-16.
    std::u16string text;
    // Class objects: the class they stand for.
    Class* mirrorOf = nullptr;
};

// Size of one element of a primitive array type ("I": 4), 0 for objects.
std::size_t PrimitiveSize(char type);
// Splits a method descriptor into its argument types and result; false when
// it is malformed.
bool SplitDescriptor(const std::string& descriptor, std::vector<std::string>& params, std::string& result);
// Whether a type descriptor is well formed ("I", "[J", "Ljava/lang/String;").
bool IsTypeDescriptor(const std::string& type);

class Heap {
public:
    Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    // A class by binary name (array classes made on first use); null when
    // the host knows no such class.
    Class* FindClass(const std::string& name);
    // A class made by the host: the built-in classes and the class table's.
    Class* AddClass(const std::string& name, Class* super, bool builtin);
    Field* AddField(Class* cls, const std::string& name, const std::string& descriptor, bool isStatic);
    Method* AddMethod(Class* cls, const std::string& name, const std::string& descriptor, bool isStatic);

    // A new object of the class with every field at its default value.
    Object* NewObject(Class* cls);
    Object* NewArray(Class* arrayClass, jsize length);
    Object* NewString(const std::u16string& text);

    // Whether an object of class `from` may be held where `to` is asked for.
    static bool IsAssignable(const Class* from, const Class* to);
    // The field or method of that name and descriptor in the class or its
    // superclasses (constructors only in the class itself).
    Field* FindField(Class* cls, const std::string& name, const std::string& descriptor, bool isStatic);
    Method* FindMethod(Class* cls, const std::string& name, const std::string& descriptor, bool isStatic);
    // The method that an instance call of `method` on an object of `cls`
    // runs (the override nearest to the class).
    Method* Virtual(Class* cls, Method* method);

    bool IsField(const void* id) const;
    bool IsMethod(const void* id) const;
    bool IsObject(const Object* object) const;

    Class* StringClass() const { return stringClass; }
    Class* ClassClass() const { return classClass; }
    Class* ObjectClass() const { return objectClass; }
    Class* ThrowableClass() const { return throwableClass; }
    Class* StringBufferClass() const { return stringBufferClass; }

    const std::map<std::string, std::unique_ptr<Class>>& Classes() const { return classes; }

private:
    Class* MakeArrayClass(const std::string& name);

    std::map<std::string, std::unique_ptr<Class>> classes;
    std::vector<std::unique_ptr<Object>> objects;
    std::set<const void*> fieldIds;
    std::set<const void*> methodIds;
    std::set<const Object*> objectSet;
    Class* objectClass = nullptr;
    Class* classClass = nullptr;
    Class* stringClass = nullptr;
    Class* throwableClass = nullptr;
    Class* stringBufferClass = nullptr;

    friend void AddBuiltinClasses(Heap& heap);
};

// The message of a throwable (empty when it has none), and setting it.
std::u16string MessageOf(const Object* throwable);
void SetMessage(Object* throwable, Object* message);

// The built-in system classes (builtins.cpp), made by the Heap's constructor.
void AddBuiltinClasses(Heap& heap);
// The classes of the class table and the simulated runtime's control class
// (SimClasses), made by the host after the built-in ones.
void AddApiClasses(Heap& heap);

}  // namespace jnihost
