// File-system paths as the operating system sees them: current directory,
// full path names, the file search, file attributes and the file of the
// running program. Every function returns the empty string when the
// system gives no answer or the answer does not fit its buffer.
#pragma once

#include "base/string.h"

namespace mvb::os {

// The process's current directory (at most 260 characters).
String CurrentDirectory();

// The current directory of drive `drive` ('A' to 'Z') without changing the
// process's current directory; empty where there are no drives.
String DriveDirectory(char drive);

// The absolute, normalised form of a non-empty path (fewer than 260
// characters).
String FullPathName(const String& path);

// The full path under which the file search finds `name`: in the
// directories of `searchPath` if it is not empty, otherwise in the standard
// search order.
String SearchFile(const String& name, const String& searchPath);

enum class FileKind { None, File, Directory };
FileKind KindOf(const String& path);

// The executable file of the process (at most 1024 characters).
String ProcessFilePath();

}  // namespace mvb::os
