// The message table of the module and the filling of its placeholders.
#pragma once

#include <vector>

#include "base/string.h"

namespace mvb {

// Ids of the table texts that messages are built from.
enum MessageId : unsigned {
    MessageUndocumented = 55296,  // "Undocumented/internal (%1)"
    MessageError = 55297,         // severity word of codes 2000 to 3999
    MessageWarning = 55298,       // severity word of codes 4000 and above
    MessageFatalError = 55299,    // severity word of codes below 2000
};

// `out` becomes the table text of `id` from the module of FirstStartUp()
// (the process's executable when there is none), at most 511 characters.
// Returns false, with `out` empty, when the table has no text for `id`.
bool LoadMessageText(unsigned id, String& out);

// `out` becomes `format` with %1 to %9 replaced by the arguments (one digit
// is read; a number without an argument gives nothing) and %% by one '%'.
// Any other '%' stays, as does a '%' at the end. Inserted text is not
// scanned again. A null format gives the empty string.
void FormatPlaceholders(String& out, const char* format, const std::vector<String>& arguments);

}  // namespace mvb
