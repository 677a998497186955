// At unload the runtime module objects go before the module object: this
// guard is built right after TheJniModule, so the C runtime destroys it
// right before. The process detach leaves the auto-initialised objects and
// the singletons alive; they are released here too, so that unloading the
// library (and loading it again) frees everything the library created.
#include "base/autoinit.h"
#include "runtime/modules.h"

namespace {

struct RuntimeModulesAtUnload {
    ~RuntimeModulesAtUnload() {
        tzrt::DestroyRuntimeModules();
        mvb::TearDownProcessObjects();
    }
};

RuntimeModulesAtUnload runtimeModulesAtUnload MVB_INIT_PRIORITY(MVB_INIT_PRIORITY_UNLOAD);

}  // namespace
