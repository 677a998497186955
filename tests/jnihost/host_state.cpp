#include "host_state.h"

#include <algorithm>

#include "mutf8.h"

namespace jnihost {

HostState::HostState() {
    AddApiClasses(heap);
    FillUnoffered(functions, invoke);
    FillClassFunctions(functions);
    FillFieldFunctions(functions);
    FillCallFunctions(functions);
    FillArrayFunctions(functions);
    FillStringFunctions(functions);
    FillReferenceFunctions(functions);
    FillVmFunctions(invoke);
    vm.vm.functions = &invoke;
    vm.host = this;
}

void HostState::Breach(const char* function, const char* rule) { breaches.push_back(std::string(function) + ": " + rule); }

void HostState::Breach(const char* function, const std::string& rule) { Breach(function, rule.c_str()); }

ThreadState* HostState::Current() {
    auto found = threads.find(std::this_thread::get_id());
    return found != threads.end() ? found->second : nullptr;
}

ThreadState* HostState::Attach() {
    if (ThreadState* thread = Current()) return thread;
    auto made = std::make_unique<ThreadState>();
    made->env.functions = &functions;
    made->host = this;
    made->id = std::this_thread::get_id();
    made->frames.emplace_back();  // the frame outside any native: no capacity
    ThreadState* thread = made.get();
    allThreads.push_back(std::move(made));
    threads[thread->id] = thread;
    return thread;
}

jobject HostState::NewLocal(ThreadState& thread, Object* object, const char* function) {
    if (object == nullptr) return nullptr;
    Frame& frame = thread.frames.back();
    jobject ref = refs.Make(RefKind::Local, object, &thread);
    frame.refs.push_back(ref);
    if (frame.refs.size() > frame.capacity && !frame.capacityReported) {
        frame.capacityReported = true;
        Breach(function, rule::kLocalCapacity);
    }
    return ref;
}

jobject HostState::NewRef(RefKind kind, Object* object) {
    return object != nullptr ? refs.Make(kind, object, nullptr) : nullptr;
}

bool HostState::Resolve(ThreadState& thread, jobject ref, const char* function, Object*& object) {
    switch (refs.Resolve(ref, &thread, object)) {
    case Resolved::Null:
    case Resolved::Ok:
        return true;
    case Resolved::Deleted:
        Breach(function, References::KindOf(ref) == RefKind::Local ? rule::kDeletedRef : rule::kDeletedGlobalRef);
        return false;
    case Resolved::FrameEnded:
        Breach(function, rule::kRefOutsideFrame);
        return false;
    case Resolved::OtherThread:
        Breach(function, rule::kRefOtherThread);
        return false;
    case Resolved::Invalid:
        break;
    }
    Breach(function, rule::kInvalidRef);
    return false;
}

Object* HostState::Require(ThreadState& thread, jobject ref, const char* function) {
    Object* object = nullptr;
    if (!Resolve(thread, ref, function, object)) return nullptr;
    if (object == nullptr) Breach(function, rule::kNull);
    return object;
}

Class* HostState::RequireClass(ThreadState& thread, jclass ref, const char* function) {
    Object* object = Require(thread, ref, function);
    if (object == nullptr) return nullptr;
    if (object->mirrorOf == nullptr) {
        Breach(function, rule::kNotClass);
        return nullptr;
    }
    return object->mirrorOf;
}

void HostState::Throw(ThreadState& thread, Class* cls, const std::string& message) {
    Object* throwable = heap.NewObject(cls);
    const std::u16string text = IsModifiedUtf8(message.c_str()) ? DecodeModifiedUtf8(message.c_str())
                                                                : std::u16string(message.begin(), message.end());
    SetMessage(throwable, heap.NewString(text));
    thread.pending = throwable;
}

void HostState::Throw(ThreadState& thread, const char* className, const std::string& message) {
    Throw(thread, heap.FindClass(className), message);
}

void HostState::PopFrame(ThreadState& thread, Death death) {
    Frame& frame = thread.frames.back();
    for (jobject ref : frame.refs) refs.Free(ref, death);
    for (jobject ref : frame.args) refs.Free(ref, death);
    thread.frames.pop_back();
}

void HostState::EnterNative(ThreadState& thread) {
    ++thread.nativeDepth;
    Frame frame;
    frame.native = true;
    frame.capacity = 16;
    thread.frames.push_back(std::move(frame));
}

void HostState::LeaveNative(ThreadState& thread, const char*) {
    while (!thread.frames.back().native) {
        Breach("PushLocalFrame", rule::kFrameNotPopped);
        PopFrame(thread, Death::FrameEnded);
    }
    for (const auto& h : held) {
        if (h->thread != &thread || h->nativeDepth != thread.nativeDepth || h->released || h->reported) continue;
        h->reported = true;
        Breach(h->getter.c_str(), rule::kNotReleased);
        if (h->kind == HeldKind::Critical || h->kind == HeldKind::StringCritical)
            Breach(h->getter.c_str(), rule::kCriticalOpen);
    }
    thread.critical = 0;
    PopFrame(thread, Death::FrameEnded);
    --thread.nativeDepth;
}

namespace {

jvalue ToJvalue(HostState& host, ThreadState& thread, const std::string& type, const Value& value) {
    if (type[0] == 'L' || type[0] == '[') {
        jvalue v{};
        v.l = host.NewLocal(thread, value.object, "native call");
        return v;
    }
    return value.j;
}

}  // namespace

Value HostState::Invoke(ThreadState& thread, std::unique_lock<std::recursive_mutex>& lock, const char* function,
                        Method* method, Object* self, const std::vector<Value>& args) {
    if (method->builtin != nullptr) return method->builtin(*this, thread, self, args.data());
    if (!method->isNative) {
        if (method->name == "<init>" && method->descriptor == "()V") return {};  // default fields only
        Breach(function, rule::kNoJavaCode);
        return {};
    }
    if (method->bound == nullptr) {
        std::string name = method->owner->name + "." + method->name + method->descriptor;
        std::replace(name.begin(), name.end(), '/', '.');
        Throw(thread, "java/lang/UnsatisfiedLinkError", name);
        return {};
    }
    EnterNative(thread);
    Frame& frame = thread.frames.back();
    // The native gets its arguments as local references of its own frame,
    // which do not count against its capacity.
    std::vector<jvalue> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        values.push_back(ToJvalue(*this, thread, method->params[i], args[i]));
        if (values.back().l != nullptr && (method->params[i][0] == 'L' || method->params[i][0] == '[')) {
            frame.args.push_back(frame.refs.back());
            frame.refs.pop_back();
        }
    }
    jobject selfRef = refs.Make(RefKind::Local, self, &thread);
    frame.args.push_back(selfRef);
    lock.unlock();
    jvalue result = method->thunk(method->bound, &thread.env, selfRef, values.data());
    lock.lock();
    Value value;
    if (method->result[0] == 'L' || method->result[0] == '[') {
        Object* object = nullptr;
        if (Resolve(thread, result.l, function, object)) value.object = object;
    } else if (method->result != "V") {
        value.j = result;
    }
    LeaveNative(thread, function);
    if (thread.pending != nullptr) return {};
    return value;
}

EnvCall::EnvCall(JNIEnv* env, const char* function, unsigned allowed)
    : thread(ThreadOf(env)), host(*thread.host), function(function), lock(host.mutex) {
    if (!thread.attached) {
        host.Breach(function, rule::kDetachedThread);
        ok = false;
        return;
    }
    if (thread.id != std::this_thread::get_id()) {
        host.Breach(function, rule::kWrongThread);
        ok = false;
        return;
    }
    if (thread.critical > 0 && (allowed & kInCriticalRegion) == 0) {
        host.Breach(function, rule::kInCritical);
        ok = false;
    }
    if (thread.pending != nullptr && (allowed & kWithException) == 0) {
        host.Breach(function, rule::kExceptionPending);
        ok = false;
    }
}

}  // namespace jnihost
