// POSIX: the language identifier is derived from the locale settings, in the
// order the C library reads them for messages: LC_ALL, LC_MESSAGES, LANG.
// A setting looks like language[_TERRITORY][.codeset][@modifier].
#include "base/os/locale.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace mvb::os {

namespace {

struct LanguageName {
    const char* code;       // ISO 639-1
    std::uint16_t primary;  // Windows primary language
};

// Windows primary language numbers of the common ISO 639-1 codes.
constexpr LanguageName kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"no", 0x14}, {"nb", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18},
    {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E},
    {"tr", 0x1F}, {"ur", 0x20}, {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24},
    {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A}, {"hy", 0x2B},
    {"eu", 0x2D}, {"mk", 0x2F}, {"af", 0x36}, {"ka", 0x37}, {"hi", 0x39}, {"ms", 0x3E},
    {"kk", 0x3F}, {"sw", 0x41}, {"ga", 0x3C},
};

struct Territory {
    std::uint16_t primary;
    const char* territory;  // ISO 3166-1
    std::uint16_t sub;      // Windows sublanguage
};

// Sublanguages other than 1 (the language's main country).
constexpr Territory kTerritories[] = {
    {0x04, "TW", 1}, {0x04, "CN", 2}, {0x04, "HK", 3}, {0x04, "SG", 4}, {0x04, "MO", 5},
    {0x07, "CH", 2}, {0x07, "AT", 3}, {0x07, "LU", 4}, {0x07, "LI", 5},
    {0x09, "GB", 2}, {0x09, "AU", 3}, {0x09, "CA", 4}, {0x09, "NZ", 5}, {0x09, "IE", 6},
    {0x0A, "MX", 2}, {0x0C, "BE", 2}, {0x0C, "CA", 3}, {0x0C, "CH", 4}, {0x0C, "LU", 5},
    {0x10, "CH", 2}, {0x13, "BE", 2}, {0x16, "BR", 1}, {0x16, "PT", 2}, {0x1D, "FI", 2},
};

std::string LocaleSetting() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace

std::uint16_t UserDefaultUILanguage() {
    const std::string setting = LocaleSetting();
    const std::string language = setting.substr(0, setting.find_first_of("_.@"));
    std::string territory;
    const auto underscore = setting.find('_');
    if (underscore != std::string::npos)
        territory = setting.substr(underscore + 1, setting.find_first_of(".@", underscore) - underscore - 1);

    std::uint16_t primary = 0x09;  // "C", "POSIX" and unknown settings: English
    for (const auto& entry : kLanguages)
        if (language == entry.code) primary = entry.primary;
    std::uint16_t sub = 1;
    for (const auto& entry : kTerritories)
        if (entry.primary == primary && territory == entry.territory) sub = entry.sub;
    return static_cast<std::uint16_t>(primary | (sub << 10));
}

}  // namespace mvb::os
