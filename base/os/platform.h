// What the library needs to know about the platform it is built for.
#pragma once

namespace mvb::os {

#ifdef _WIN32
constexpr bool kWindows = true;
// A UTF-16 code unit.
using WideUnit = wchar_t;
#else
constexpr bool kWindows = false;
// wchar_t is 32 bits wide here; UTF-16 code units are char16_t.
using WideUnit = char16_t;
#endif

}  // namespace mvb::os
