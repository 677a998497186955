// Every slot of the two function tables that the host does not implement:
// a function of the slot's exact type that records
// "<function>: not offered by the host" and gives a zero result. The
// families fill their slots over these afterwards.
#include <mutex>

#include "host_state.h"
#include "jni_functions.inc"

namespace jnihost {
namespace {

void Record(HostState& host, const char* name) {
    std::lock_guard<std::recursive_mutex> lock(host.mutex);
    host.Breach(name, rule::kNotOffered);
}

// The stubs, deduced from the slot's type (so the calling convention of
// the slot is that of the stub).
template <class Name, class R, class... A>
R JNICALL EnvStub(JNIEnv* env, A...) {
    Record(*ThreadOf(env).host, Name::kName);
    return R();
}

template <class Name, class R, class... A>
R JNICALL EnvStubVarargs(JNIEnv* env, A..., ...) {
    Record(*ThreadOf(env).host, Name::kName);
    return R();
}

template <class Name, class R, class... A>
R JNICALL VmStub(JavaVM* vm, A...) {
    Record(HostOf(vm), Name::kName);
    return R(JNI_ERR);
}

template <class Name, class R, class... A>
void Fill(R(JNICALL*& slot)(JNIEnv*, A...)) {
    slot = &EnvStub<Name, R, A...>;
}

template <class Name, class R, class... A>
void Fill(R(JNICALL*& slot)(JNIEnv*, A..., ...)) {
    slot = &EnvStubVarargs<Name, R, A...>;
}

template <class Name, class R, class... A>
void Fill(R(JNICALL*& slot)(JavaVM*, A...)) {
    slot = &VmStub<Name, R, A...>;
}

#define JNIHOST_NAME(name)                             \
    struct Name_##name {                               \
        static constexpr const char* kName = #name;    \
    };
JNIHOST_ENV_FUNCTIONS(JNIHOST_NAME)
JNIHOST_VM_FUNCTIONS(JNIHOST_NAME)
#undef JNIHOST_NAME

// Every slot but the reserved ones is named in the lists.
#define JNIHOST_ONE(name) +1
static_assert(sizeof(JNINativeInterface_) == (4 JNIHOST_ENV_FUNCTIONS(JNIHOST_ONE)) * sizeof(void*),
              "a slot of the env table is missing from jni_functions.inc");
static_assert(sizeof(JNIInvokeInterface_) == (3 JNIHOST_VM_FUNCTIONS(JNIHOST_ONE)) * sizeof(void*),
              "a slot of the VM table is missing from jni_functions.inc");
#undef JNIHOST_ONE

}  // namespace

void FillUnoffered(JNINativeInterface_& table, JNIInvokeInterface_& invoke) {
#define JNIHOST_ENV(name) Fill<Name_##name>(table.name);
#define JNIHOST_VM(name) Fill<Name_##name>(invoke.name);
    JNIHOST_ENV_FUNCTIONS(JNIHOST_ENV)
    JNIHOST_VM_FUNCTIONS(JNIHOST_VM)
#undef JNIHOST_ENV
#undef JNIHOST_VM
}

}  // namespace jnihost
