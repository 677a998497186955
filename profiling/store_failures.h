// The failure reports of the configuration store.
#pragma once

#include "base/string.h"

namespace mvb {

// 1142: the value `name` holds `text`, which is not of the kind read.
[[noreturn]] void ThrowBadData(const String& name, const String& text);
// 1016: a store without a file name has something to write.
[[noreturn]] void ThrowNoFileName();
// 1000: a secure value without a cipher.
[[noreturn]] void ThrowNoCipher(const String& name);

}  // namespace mvb
