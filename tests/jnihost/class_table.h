// The classes that the JNI test host knows: the compiled Java API classes,
// described at build time by make_class_table.py from `javap -s -p`, with
// their fields and methods in the order their class files declare them.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string_view>

namespace jnihost {

// A native method's function as it was bound (an export of the library, or
// a function given to RegisterNatives), before it is cast to its real type.
using NativeFunction = void (*)();
// Calls a native method's function with the arguments in `args` (one per
// parameter of the descriptor) and gives its result; `self` is the class of
// a static method or the object of an instance method. Made per descriptor
// by make_class_table.py.
using CallThunk = jvalue (*)(NativeFunction function, JNIEnv* env, jobject self, const jvalue* args);

struct MemberInfo {
    const char* name;        // "<init>" for a constructor, "<clinit>" for the static initialiser
    const char* descriptor;  // "J", "(JLjava/lang/String;)I", ...
    bool isStatic;
    bool isNative;
    CallThunk thunk;         // natives only: calls the function as its exact C type
};

struct ClassInfo {
    const char* name;        // binary name with slashes: "com/morvane/TzJavaApi$TZBPORT"
    const char* superclass;  // "java/lang/Object"
    const MemberInfo* fields;
    std::size_t fieldCount;
    const MemberInfo* methods;
    std::size_t methodCount;
};

// The declarations of the API the host knows, each one a program may bring:
//   "declared"         java/declared as built (the default);
//   "short-idCluster"  the same with TZMCLUSTER.idCluster a short, as older
//                      declarations have it.
// Selects the one that ApiClasses() and FindApiClass describe from now on;
// false, and nothing changed, for a name it does not know. Select before a
// Host is made: a host takes the classes when it starts.
bool SelectApiDeclaration(std::string_view name);
const char* SelectedApiDeclaration();

// Every class of the selected declaration.
const ClassInfo* ApiClasses();
std::size_t ApiClassCount();
// The class of that name, or null.
const ClassInfo* FindApiClass(std::string_view name);

// The control class of the simulated runtime, com/morvane/sim/SimulatedRuntime
// (and its nested class), whose natives the simulated TzWin64.dll exports,
// not the library: every host knows it beside the selected declaration.
const ClassInfo* SimClasses();
std::size_t SimClassCount();

}  // namespace jnihost
