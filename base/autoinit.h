// Auto-initialised objects: a class that must live as long as its module
// registers an entry during static initialisation; the module creates the
// object when the process attaches and may destroy it in its exit step.
#pragma once

#include <cstddef>

// Static-initialisation priorities of the process-wide objects (GCC
// init_priority; lower runs first, unprioritised objects run after all of
// these). The module object is built before anything else; the
// auto-initialisation entries are registered in a fixed order: system
// information first, console stream second.
#define MVB_INIT_PRIORITY_MODULE 101
#define MVB_INIT_PRIORITY_UNLOAD 102
#define MVB_INIT_PRIORITY_SYSTEMINFO 110
#define MVB_INIT_PRIORITY_CONSOLE 111
#define MVB_INIT_PRIORITY(n) __attribute__((init_priority(n)))

namespace mvb {

class AutoInitBase {
public:
    AutoInitBase() = default;
    AutoInitBase(const AutoInitBase&) = delete;
    AutoInitBase& operator=(const AutoInitBase&) = delete;
    virtual ~AutoInitBase() = default;
    // Creates the object if it does not exist yet.
    virtual void Initialize() = 0;
    // Destroys the object if it exists.
    virtual void Release() = 0;
};

template <class T>
class AutoInit : public AutoInitBase {
public:
    // The object is not touched here: it is destroyed only by Release.
    ~AutoInit() override = default;
    void Initialize() override {
        if (instance == nullptr) instance = new T;
    }
    void Release() override {
        delete instance;
        instance = nullptr;
    }
    T* Instance() const { return instance; }

private:
    T* instance = nullptr;
};

// Appends an entry to the auto-initialisation list (created by the first
// registration); the list owns it from then on.
void RegisterAutoInit(AutoInitBase* entry);

// Registers a new AutoInit<T> entry; meant for a static initialiser:
//   static mvb::AutoInitRegistration<Foo> fooEntry MVB_INIT_PRIORITY(...);
template <class T>
struct AutoInitRegistration {
    AutoInitRegistration() : entry(new AutoInit<T>) { RegisterAutoInit(entry); }
    AutoInit<T>* const entry;
};

// Calls Initialize of every registered entry, first to last.
void InitializeAutoInitList();

// Number of registered entries and entry i in registration order (null past
// the end); the list is empty before the first registration and after the
// teardown.
std::size_t AutoInitCount();
AutoInitBase* AutoInitEntry(std::size_t index);

// Teardown of a module's exit step: releases and destroys the
// auto-initialisation entries from last to first and frees the list, then
// destroys the singletons from the last constructed to the first and frees
// the registry.
void TearDownProcessObjects();

}  // namespace mvb
