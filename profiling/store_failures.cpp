/*
 * Throws the store's failures under fixed codes; control does not come back, so callers need no
 * path after a call.
 */
#include "profiling/store_failures.h"

#include "base/exception.h"

namespace mvb {

void ThrowBadData(const String& name, const String& text) { throw Exception(1142, name, text); }

void ThrowNoFileName() { throw FileException(1016); }

void ThrowNoCipher(const String& name) {
    throw Exception(1000, "secure value %1 cannot be stored or read without a cipher", name);
}

}  // namespace mvb
