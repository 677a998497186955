// Singletons: objects created lazily on first use register a holder, so a
// module's exit step can destroy them in reverse order of creation
// (TearDownProcessObjects in base/autoinit.h).
#pragma once

#include <cstddef>

namespace mvb {

class Singleton {
public:
    // Appends this holder to the singleton registry (created on first use).
    Singleton();
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    // Does not remove the holder from the registry.
    virtual ~Singleton() = default;
};

template <class T>
class TSingleton : public Singleton {
public:
    // Takes ownership of object.
    explicit TSingleton(T* object) : object(object) {}
    ~TSingleton() override {
        delete object;
        object = nullptr;
    }
    T* Object() const { return object; }

private:
    T* object;
};

// Number of registered holders (0 before the first and after the teardown).
std::size_t SingletonCount();

// Destroys the registered holders from the last to the first and frees the
// registry; part of TearDownProcessObjects.
void TearDownSingletons();

}  // namespace mvb
