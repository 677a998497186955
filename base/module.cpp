/*
 * Ties a module object to the loader's notifications. Constructing one publishes it through a
 * file-wide pointer; process attach then stores the handle, which the file path lookup uses,
 * before any initialisation runs. Exit undoes that initialisation on detach or after a failed
 * Init.
 */
#include "base/module.h"

#include "base/autoinit.h"
#include "base/os/module.h"

namespace mvb {

namespace {
Module* currentModule = nullptr;
}

Module* CurrentModule() { return currentModule; }

Module::Module(const char* id, const char* name) : StartUp(id, name) { currentModule = this; }

Module::~Module() { currentModule = nullptr; }

std::string Module::ModuleFilePath() const { return os::ModuleFileName(ModuleHandle()); }

bool Module::Init() {
    InitializeAutoInitList();
    return true;
}

bool Module::Exit() {
    TearDownProcessObjects();
    return true;
}

bool Module::ThreadAttach(ModuleHandleType, void*) { return true; }

bool Module::ThreadDetach(ModuleHandleType, void*) { return true; }

bool Module::DllMain(ModuleHandleType instance, std::uint32_t reason, void* reserved) {
    switch (reason) {
        case DllProcessAttach: {
            SetModuleHandle(instance);
            if (currentModule != nullptr && currentModule != this) currentModule->SetModuleHandle(instance);
            // Runs ahead of the virtual Init, so an override finds the list initialised even if it
            // never calls the base version, which runs it again.
            InitializeAutoInitList();
            const bool initialised = Init();
            if (!initialised) Exit();
            return initialised;
        }
        case DllProcessDetach:
            return Exit();
        case DllThreadAttach:
            // The hook's result is dropped, as the loader ignores the return value for thread
            // notifications.
            ThreadAttach(instance, reserved);
            return true;
        case DllThreadDetach:
            ThreadDetach(instance, reserved);
            return true;
        default:
            return false;
    }
}

}  // namespace mvb
