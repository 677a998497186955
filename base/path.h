// Path functions on narrow strings. None of them throws. The separators are
// the backslash and, where stated, the slash.
#pragma once

#include <functional>
#include <vector>

#include "base/string.h"

namespace mvb {

// Absolute form of `path`; the current directory for an empty path, the
// empty string when the full path has 260 characters or more.
String FullPath(const String& path);
String CurrentDirectory();
// The full path under which the file search finds `name` (in `searchPath`
// if it is not empty, else in the standard order), or the empty string.
String SearchFile(const String& name, const String& searchPath = EmptyString());
// Full path of the executable file of the current process.
String ProcessFilePath();

// Extends `base` by `tail` with exactly one backslash between them.
void AppendPath(String& base, const String& tail);
bool EndsWithSeparator(const String& path);
// "X:" for a path with a drive letter, the two backslashes and the server
// name for a UNC path, otherwise empty.
String DriveOrServer(const String& path);
// The last component (after the last backslash or slash).
String FileNamePart(const String& path, bool keepExtension = true);
void RemoveExtension(String& path);
void SetExtension(String& path, const String& extension);
// The non-empty components of the full path.
std::vector<String> SplitPath(const String& path);
bool IsDirectory(const String& path);
bool IsFile(const String& path);

// Flags of DisplayPath.
enum DisplayPathFlags : unsigned {
    DisplayRelative = 1,  // as short as the current directories allow; "<none>" for an empty path
    DisplayNoQuotes = 2,  // never enclose in double quotes
};

// The form of a path shown in messages: relative to the current directory
// (flag DisplayRelative), in double quotes when it contains a blank (unless
// DisplayNoQuotes), shortened in front to `maxLength` characters where a
// backslash allows it ("\..." marks the cut). `maxLength` 0 means no limit.
String DisplayPath(const String& path, unsigned maxLength, unsigned flags);

// DisplayPath with the current directories given instead of asked for:
// `current` stands for the process's current directory and
// `driveDirectory` gives the current directory of another drive.
String DisplayPathWith(const String& path, unsigned maxLength, unsigned flags, const String& current,
                       const std::function<String(char)>& driveDirectory);

}  // namespace mvb
