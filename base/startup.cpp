#include "base/startup.h"

#include <cstdint>
#include <cstring>

#include "base/os/locale.h"

namespace mvb {

namespace {
StartUp* firstStartUp = nullptr;
}

char ModuleId[12] = {};

StartUp* FirstStartUp() { return firstStartUp; }
bool HasFirstStartUp() { return firstStartUp != nullptr; }

StartUp::StartUp(const char* id, const char* name) : info(new StartUpInfo) {
    if (name != nullptr) info->name = name;
    if (firstStartUp == nullptr) firstStartUp = this;
    std::memset(ModuleId, 0, sizeof ModuleId);
    if (id != nullptr) std::strncpy(ModuleId, id, sizeof ModuleId - 1);
}

namespace {

// The language identifier LanguageCode searches for: Chinese keeps its
// country (Hong Kong and Macau read as traditional, Singapore as
// simplified), every other language is taken with sublanguage 2.
std::uint16_t LanguageForCode(std::uint16_t uiLanguage) {
    const std::uint16_t primary = uiLanguage & 0x3FF;
    if (primary != 4) return static_cast<std::uint16_t>(primary | 0x0800);
    switch (uiLanguage >> 10) {
        case 3: return 0x0404;
        case 4: return 0x0804;
        case 5: return 0x0404;
        default: return static_cast<std::uint16_t>(((uiLanguage >> 10) * 1024) | 4);
    }
}

struct LanguageEntry {
    std::uint16_t id;
    const char* code;
};

constexpr LanguageEntry kLanguageCodes[] = {
    {9, "Us"},  {1, "Sa"},  {0x0804, "Cn"}, {6, "Dk"},  {19, "Nl"}, {12, "Fr"},
    {7, "De"},  {8, "Gr"},  {16, "It"},     {14, "Hu"}, {17, "Jp"}, {18, "Ko"},
    {22, "Br"}, {10, "Es"}, {29, "Se"},     {0x0404, "Tw"}, {25, "Ru"},
};

}  // namespace

std::string LanguageCodeFor(std::uint16_t uiLanguage) {
    const std::uint16_t id = LanguageForCode(uiLanguage);
    for (const auto& entry : kLanguageCodes)
        if (entry.id == id) return entry.code;
    for (const auto& entry : kLanguageCodes)
        if (entry.id == (id & 0x3FF)) return entry.code;
    return {};
}

std::string StartUp::LanguageCode() const {
    // Computed once per process; concurrent first callers store the same value.
    static const std::uint16_t uiLanguage = os::UserDefaultUILanguage();
    return LanguageCodeFor(uiLanguage);
}

StartUp::~StartUp() {
    delete info;
    if (firstStartUp == this) firstStartUp = nullptr;
}

}  // namespace mvb
