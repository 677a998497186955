// The module identity the base tests run under: a StartUp named
// "tezraljni" with id "MV", constructed before main (module_test.cpp).
#pragma once

#include <cstring>
#include <string>

#include "base/startup.h"

namespace mvb_test {

class TestModule : public mvb::StartUp {
public:
    TestModule(const char* id, const char* name) : mvb::StartUp(id, name) {}
    std::string ModuleFilePath() const override { return {}; }
    bool Init() override { return true; }
    bool Exit() override { return true; }
};

// Other tests construct StartUp objects of their own, which overwrite the
// module id; tests of messages put "MV" back first.
inline void RestoreModuleId() {
    std::memset(mvb::ModuleId, 0, sizeof mvb::ModuleId);
    std::strcpy(mvb::ModuleId, "MV");
}

}  // namespace mvb_test
