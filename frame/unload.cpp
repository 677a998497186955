// At unload the runtime module objects go before the module object: this
// guard is built right after TheJniModule, so the C runtime destroys it
// right before.
#include "base/autoinit.h"
#include "runtime/modules.h"

namespace {

struct RuntimeModulesAtUnload {
    ~RuntimeModulesAtUnload() { tzrt::DestroyRuntimeModules(); }
};

RuntimeModulesAtUnload runtimeModulesAtUnload MVB_INIT_PRIORITY(MVB_INIT_PRIORITY_UNLOAD);

}  // namespace
