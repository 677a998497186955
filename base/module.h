// A StartUp that is a loadable module: it receives the loader's
// notifications through DllMain and runs the auto-initialisation list.
#pragma once

#include <cstdint>
#include <string>

#include "base/startup.h"

namespace mvb {

// Reasons of the loader's notifications, as the Windows loader numbers them.
enum DllReason : std::uint32_t {
    DllProcessDetach = 0,
    DllProcessAttach = 1,
    DllThreadAttach = 2,
    DllThreadDetach = 3,
};

class Module : public StartUp {
public:
    // Becomes CurrentModule().
    Module(const char* id, const char* name);
    // CurrentModule() is null afterwards.
    ~Module() override;

    // Full path of the module file; the executable's for a null handle.
    std::string ModuleFilePath() const override;
    // Initialises every entry of the auto-initialisation list; true.
    bool Init() override;
    // Tears the auto-initialisation list and the singletons down; true.
    bool Exit() override;
    virtual bool ThreadAttach(ModuleHandleType instance, void* reserved);
    virtual bool ThreadDetach(ModuleHandleType instance, void* reserved);

    // Handles one loader notification:
    //   process attach: records the handle (also in CurrentModule() if that
    //     is another object), initialises the auto-initialisation list, runs
    //     Init and, if Init fails, Exit; the result is Init's
    //   process detach: Exit's result
    //   thread attach / detach: ThreadAttach / ThreadDetach; true
    //   any other reason: false
    bool DllMain(ModuleHandleType instance, std::uint32_t reason, void* reserved);
};

// The module object last constructed (null after its destruction).
Module* CurrentModule();

}  // namespace mvb
