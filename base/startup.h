// The module identity of the base library: the first StartUp object of a
// process names the module whose name, handle and id the base library
// reports (exception messages, message table).
#pragma once

#include <cstdint>
#include <string>

namespace mvb {

// Module instance handle (HINSTANCE on Windows, the dladdr base on POSIX).
using ModuleHandleType = void*;

struct StartUpInfo {
    ModuleHandleType moduleHandle = nullptr;  // null until process attach
    std::string name;
};

class StartUp {
public:
    StartUp(const char* id, const char* name);
    StartUp(const StartUp&) = delete;
    StartUp& operator=(const StartUp&) = delete;
    virtual ~StartUp();

    // Full path of the module file.
    virtual std::string ModuleFilePath() const = 0;
    // Two-letter code of the user's user-interface language, or "".
    virtual std::string LanguageCode() const;
    virtual bool Init() = 0;
    virtual bool Exit() = 0;

    ModuleHandleType ModuleHandle() const { return info->moduleHandle; }
    const std::string& ModuleName() const { return info->name; }
    void SetModuleHandle(ModuleHandleType handle) { info->moduleHandle = handle; }

private:
    StartUpInfo* info;
};

// The two-letter code LanguageCode gives for a user-interface language.
std::string LanguageCodeFor(std::uint16_t uiLanguage);

// The first StartUp constructed in this process, or null.
StartUp* FirstStartUp();
bool HasFirstStartUp();

// The module id of the last StartUp constructed: at most 11 characters,
// always terminated.
extern char ModuleId[12];

}  // namespace mvb
