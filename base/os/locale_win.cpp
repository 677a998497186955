/*
 * Returns the language that Windows itself reports for the user's interface.
 */
#include "base/os/locale.h"

#include <windows.h>

namespace mvb::os {

std::uint16_t UserDefaultUILanguage() { return GetUserDefaultUILanguage(); }

}  // namespace mvb::os
