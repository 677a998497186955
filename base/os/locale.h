// The user's user-interface language as a Windows language identifier:
// primary language in the low 10 bits, sublanguage above.
#pragma once

#include <cstdint>

namespace mvb::os {

std::uint16_t UserDefaultUILanguage();

}  // namespace mvb::os
