// The state behind a Host: the heap, the references, the attached threads
// with their frames, the buffers handed out, the breaches; and the entry
// guard every env function begins with (EnvCall), which applies the rules
// that hold for every call.
#pragma once

#include <jni.h>

#include <cstdint>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "heap.h"
#include "jni_host_rules.h"
#include "references.h"

namespace jnihost {

// A frame of local references: the one a thread has outside any native (no
// capacity), the one of each native call, and those of PushLocalFrame.
struct Frame {
    std::vector<jobject> refs;   // live references made in the frame; they count against its capacity
    std::vector<jobject> args;   // the arguments of a native call, which do not
    std::size_t capacity = SIZE_MAX;  // SIZE_MAX: no limit
    bool native = false;         // made for a native call
    bool capacityReported = false;
};

struct ThreadState {
    JNIEnv_ env;  // first: the JNIEnv* handed out points here
    HostState* host = nullptr;
    std::thread::id id;
    bool attached = true;
    std::vector<Frame> frames;
    int nativeDepth = 0;  // natives running on this thread
    int critical = 0;     // open critical regions
    Object* pending = nullptr;  // the pending exception
};

// Array elements, string characters and critical regions handed out.
enum class HeldKind { Elements, Critical, StringChars, StringUTFChars, StringCritical };

struct Held {
    HeldKind kind;
    char type = 0;  // the element type of Elements ('I', ...)
    Object* object = nullptr;
    const ThreadState* thread = nullptr;
    int nativeDepth = 0;  // of the native that got it (0: outside any native)
    std::string getter;   // "GetIntArrayElements"
    std::vector<std::uint8_t> storage;  // the copy handed out, guard bytes behind it
    std::size_t size = 0;               // bytes handed out before the guard
    bool released = false;
    bool reported = false;
};

constexpr std::size_t kGuardSize = 16;
constexpr std::uint8_t kGuardByte = 0xa5;

struct HostState {
    HostState();

    std::recursive_mutex mutex;
    Heap heap;
    References refs;
    std::map<std::thread::id, ThreadState*> threads;  // attached ones
    std::vector<std::unique_ptr<ThreadState>> allThreads;  // kept until the host goes
    std::vector<std::unique_ptr<Held>> held;
    std::deque<std::unique_ptr<Held>> released;  // kept a while, so a second release is recognised
    std::vector<std::string> breaches;

    JNINativeInterface_ functions{};
    JNIInvokeInterface_ invoke{};
    struct VmSlot {
        JavaVM_ vm;  // first: the JavaVM* handed out points here
        HostState* host;
    } vm{};

    void* library = nullptr;
    std::vector<Method*> boundByLibrary;
    void* simulatorLibrary = nullptr;  // the simulated runtime, for the natives of SimClasses
    std::vector<Method*> boundBySimulator;

    void Breach(const char* function, const char* rule);
    void Breach(const char* function, const std::string& rule);

    ThreadState* Attach();  // the calling thread, attached if it is not
    ThreadState* Current();  // null when not attached

    // A new local reference in the thread's top frame (null for null).
    jobject NewLocal(ThreadState& thread, Object* object, const char* function);
    jobject NewRef(RefKind kind, Object* object);
    // Resolves a reference for `function`: a breach (and false) when it is
    // not live; `object` is null for the null reference.
    bool Resolve(ThreadState& thread, jobject ref, const char* function, Object*& object);
    // Resolve for an argument that must not be null.
    Object* Require(ThreadState& thread, jobject ref, const char* function);
    // Require for a class argument: its class.
    Class* RequireClass(ThreadState& thread, jclass ref, const char* function);
    // Sets the pending exception: a new object of the class with the message.
    void Throw(ThreadState& thread, const char* className, const std::string& message);
    void Throw(ThreadState& thread, Class* cls, const std::string& message);
    // Hands out a copy of `size` bytes (guard bytes behind it) for `getter`.
    Held* HandOut(ThreadState& thread, const char* getter, HeldKind kind, char type, Object* object,
                  const void* bytes, std::size_t size);
    // The buffer handed out at `pointer` for `object`, for a release by
    // `function`; null (after a breach) when it was not handed out, was
    // released already or belongs to another object. A guard byte that
    // changed is a breach too (the buffer is still given back).
    Held* TakeBack(ThreadState& thread, const char* function, const void* pointer, Object* object);
    // Marks it released and frees it a while later.
    void Finish(Held* h);
    // Pops the top frame, freeing its references.
    void PopFrame(ThreadState& thread, Death death);

    // Runs a method: natives through their thunk (the lock released), the
    // built-in classes' methods in the host; other Java code is a breach.
    Value Invoke(ThreadState& thread, std::unique_lock<std::recursive_mutex>& lock, const char* function,
                 Method* method, Object* self, const std::vector<Value>& args);
    // Calls a function of the library as a native would be called: in a
    // frame of its own, with the checks at its return.
    template <class Call>
    void RunNative(ThreadState& thread, std::unique_lock<std::recursive_mutex>& lock, const char* function,
                   Call call);
    void EnterNative(ThreadState& thread);
    void LeaveNative(ThreadState& thread, const char* function);
};

inline ThreadState& ThreadOf(JNIEnv* env) { return *reinterpret_cast<ThreadState*>(env); }
inline HostState& HostOf(JavaVM* vm) { return *reinterpret_cast<HostState::VmSlot*>(vm)->host; }

// What a function may do beyond the ordinary.
enum Allowed : unsigned {
    kNothingMore = 0,
    kWithException = 1,  // allowed while an exception is pending
    kInCriticalRegion = 2,  // allowed inside a critical region
};

// The entry guard of an env function: takes the host's lock and checks the
// rules of every call (the thread, a pending exception, a critical region).
// ok is false after a breach; the function then returns its zero result.
struct EnvCall {
    EnvCall(JNIEnv* env, const char* function, unsigned allowed = kNothingMore);

    ThreadState& thread;
    HostState& host;
    const char* function;
    std::unique_lock<std::recursive_mutex> lock;
    bool ok = true;
};

template <class Call>
void HostState::RunNative(ThreadState& thread, std::unique_lock<std::recursive_mutex>& lock, const char* function,
                          Call call) {
    EnterNative(thread);
    lock.unlock();
    call();
    lock.lock();
    LeaveNative(thread, function);
}

// The function tables, by family (env_*.cpp); each fills its slots.
void FillClassFunctions(JNINativeInterface_& table);
void FillFieldFunctions(JNINativeInterface_& table);
void FillCallFunctions(JNINativeInterface_& table);
void FillArrayFunctions(JNINativeInterface_& table);
void FillStringFunctions(JNINativeInterface_& table);
void FillReferenceFunctions(JNINativeInterface_& table);
void FillUnoffered(JNINativeInterface_& table, JNIInvokeInterface_& invoke);
void FillVmFunctions(JNIInvokeInterface_& invoke);

}  // namespace jnihost
