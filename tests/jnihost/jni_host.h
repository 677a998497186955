// The JNI test host: a JavaVM and JNIEnv of the tests' own, in which the
// library's native methods run behind Java-like calls on both builds (the
// Windows one under Wine, where no Java virtual machine runs).
//
// The host knows the classes of the API's declaration (its class table, made
// from javap of the compiled classes) and a few built-in system classes
// (java/lang/Object, String, Class, StringBuffer, Throwable and the
// exceptions that lookups and the bridge raise). No Java code runs in it:
// calls of the native methods of the class table reach the natives bound by
// LoadNativeLibrary (or RegisterNatives); the built-in classes' methods are
// the host's own; a no-argument constructor of an API class only makes the
// object with its default fields.
//
// The host enforces the rules that a virtual machine checks with
// -Xcheck:jni. Every breach is recorded as "Function: rule" (the rule texts
// are in jni_host_rules.h) and the call fails safely: a zero or null result,
// nothing overwritten.
//
// Objects live until the Host goes (no garbage collection); references are
// handles, so a deleted or stale reference is recognised.
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace jnihost {

struct HostState;

class Host {
public:
    // The API classes of the class table and the built-in classes.
    Host();
    // Unloads the native library (its JNI_OnUnload first, as a virtual
    // machine does when the library's class loader goes), then frees every
    // object; what is left then (global references, elements or strings not
    // released) is printed to standard error as leaks.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    JavaVM* Vm();
    // The calling thread's env (the thread is attached on first use).
    JNIEnv* Env();

    // Loads the native library (dlopen / LoadLibraryA), calls its JNI_OnLoad
    // if exported, and binds every native method of the class table to its
    // export by the JNI mangled name (the short name, else the long name
    // with the argument signature, as a virtual machine looks them up).
    // False with a message when the library or an export is missing.
    bool LoadNativeLibrary(const std::string& path, std::string& error);
    // Calls the library's JNI_OnUnload (if exported), unbinds its natives
    // and frees it. Nothing when no library is loaded.
    void UnloadNativeLibrary();

    // Loads the simulated runtime (by path or by name, "TzWin64.dll": the
    // module the library loaded) and binds the natives of its control class
    // com/morvane/sim/SimulatedRuntime to its exports, as a virtual machine
    // does for System.load from that class. The natives of the API classes
    // are never bound from it. False with a message when the library or an
    // export is missing (the real runtime has none of them).
    bool LoadSimulatorLibrary(const std::string& path, std::string& error);
    void UnloadSimulatorLibrary();

    // The breaches of the JNI rules seen so far, each "Function: rule", and
    // clearing them.
    std::vector<std::string> Breaches() const;
    void ClearBreaches();

    // What would be reported as leaks if the host went now: global and weak
    // global references alive, array elements and strings not released.
    std::vector<std::string> Leaks() const;

private:
    std::unique_ptr<HostState> state;
};

}  // namespace jnihost
