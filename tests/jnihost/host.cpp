// The Host: the state behind it, the native library and the binding of
// the class table's natives to its exports by their JNI names.
#include <cstdio>
#include <string>

#include "base/os/dynlib.h"
#include "host_state.h"
#include "jni_host.h"

namespace jnihost {
namespace {

// The JNI mangling of a name or of an argument signature: letters and
// digits stay, '/' gives '_', '_' "_1", ';' "_2", '[' "_3", any other
// character "_0xxxx" (its UTF-16 unit in lower-case hex).
std::string Mangle(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
            out.push_back(c);
        } else if (c == '/') {
            out += "_";
        } else if (c == '_') {
            out += "_1";
        } else if (c == ';') {
            out += "_2";
        } else if (c == '[') {
            out += "_3";
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "_0%04x", byte);  // the class table's names are ASCII
            out += code;
        }
    }
    return out;
}

std::string ShortName(const Method& method) {
    return "Java_" + Mangle(method.owner->name) + "_" + Mangle(method.name);
}

std::string LongName(const Method& method) {
    const std::string& d = method.descriptor;
    return ShortName(method) + "__" + Mangle(d.substr(1, d.find(')') - 1));
}

using OnLoad = jint(JNICALL*)(JavaVM*, void*);
using OnUnload = void(JNICALL*)(JavaVM*, void*);

// Binds every native of the classes that the library serves (those of the
// simulated runtime's control, or all the others) to its export; the lock
// held. False with the exports missing.
bool Bind(HostState& state, void* library, bool simulator, const std::string& path, std::vector<Method*>& bound,
          std::string& error) {
    std::string missing;
    for (const auto& entry : state.heap.Classes()) {
        if (entry.second->simulator != simulator) continue;
        for (Method& method : entry.second->methods) {
            if (!method.isNative) continue;
            mvb::os::EntryPoint function = mvb::os::LibraryEntry(library, ShortName(method).c_str());
            if (function == nullptr) function = mvb::os::LibraryEntry(library, LongName(method).c_str());
            if (function == nullptr) {
                missing += (missing.empty() ? "" : ", ") + LongName(method);
                continue;
            }
            method.bound = function;
            bound.push_back(&method);
        }
    }
    if (!missing.empty()) {
        error = path + " lacks the exports " + missing;
        return false;
    }
    return true;
}

}  // namespace

Host::Host() : state(std::make_unique<HostState>()) {}

Host::~Host() {
    UnloadNativeLibrary();
    UnloadSimulatorLibrary();
    for (const std::string& leak : Leaks()) std::fprintf(stderr, "JNI host: leak: %s\n", leak.c_str());
}

JavaVM* Host::Vm() { return &state->vm.vm; }

JNIEnv* Host::Env() {
    std::lock_guard<std::recursive_mutex> lock(state->mutex);
    return &state->Attach()->env;
}

bool Host::LoadNativeLibrary(const std::string& path, std::string& error) {
    UnloadNativeLibrary();
    void* library = mvb::os::OpenLibrary(path.c_str());
    if (library == nullptr) {
        error = "cannot load " + path;
        return false;
    }
    std::unique_lock<std::recursive_mutex> lock(state->mutex);
    state->library = library;
    ThreadState& thread = *state->Attach();
    if (auto onLoad = reinterpret_cast<OnLoad>(mvb::os::LibraryEntry(library, "JNI_OnLoad"))) {
        jint version = 0;
        state->RunNative(thread, lock, "JNI_OnLoad", [&] { version = onLoad(&state->vm.vm, nullptr); });
        if (version != JNI_VERSION_1_1 && version != JNI_VERSION_1_2 && version != JNI_VERSION_1_4 &&
            version != JNI_VERSION_1_6 && version != JNI_VERSION_1_8 && version != JNI_VERSION_9 &&
            version != JNI_VERSION_10) {
            error = "JNI_OnLoad of " + path + " asks for JNI version " + std::to_string(version);
            return false;
        }
    }
    return Bind(*state, library, false, path, state->boundByLibrary, error);
}

bool Host::LoadSimulatorLibrary(const std::string& path, std::string& error) {
    UnloadSimulatorLibrary();
    void* library = mvb::os::OpenLibrary(path.c_str());
    if (library == nullptr) {
        error = "cannot load " + path;
        return false;
    }
    std::unique_lock<std::recursive_mutex> lock(state->mutex);
    state->simulatorLibrary = library;
    return Bind(*state, library, true, path, state->boundBySimulator, error);
}

void Host::UnloadSimulatorLibrary() {
    std::unique_lock<std::recursive_mutex> lock(state->mutex);
    void* library = state->simulatorLibrary;
    if (library == nullptr) return;
    for (Method* method : state->boundBySimulator) method->bound = nullptr;
    state->boundBySimulator.clear();
    state->simulatorLibrary = nullptr;
    mvb::os::CloseLibrary(library);
}

void Host::UnloadNativeLibrary() {
    std::unique_lock<std::recursive_mutex> lock(state->mutex);
    void* library = state->library;
    if (library == nullptr) return;
    if (auto onUnload = reinterpret_cast<OnUnload>(mvb::os::LibraryEntry(library, "JNI_OnUnload"))) {
        ThreadState& thread = *state->Attach();
        state->RunNative(thread, lock, "JNI_OnUnload", [&] { onUnload(&state->vm.vm, nullptr); });
    }
    for (Method* method : state->boundByLibrary) method->bound = nullptr;
    state->boundByLibrary.clear();
    state->library = nullptr;
    mvb::os::CloseLibrary(library);
}

std::vector<std::string> Host::Breaches() const {
    std::lock_guard<std::recursive_mutex> lock(state->mutex);
    return state->breaches;
}

void Host::ClearBreaches() {
    std::lock_guard<std::recursive_mutex> lock(state->mutex);
    state->breaches.clear();
}

std::vector<std::string> Host::Leaks() const {
    std::lock_guard<std::recursive_mutex> lock(state->mutex);
    std::vector<std::string> leaks;
    for (const RefSlot* slot : state->refs.Alive(RefKind::Global))
        leaks.push_back("global reference to an object of " + slot->object->cls->name + " not deleted");
    for (const RefSlot* slot : state->refs.Alive(RefKind::WeakGlobal))
        leaks.push_back("weak global reference to an object of " + slot->object->cls->name + " not deleted");
    for (const auto& h : state->held)
        if (!h->released) leaks.push_back(h->getter + " of an object of " + h->object->cls->name + " not released");
    return leaks;
}

}  // namespace jnihost
