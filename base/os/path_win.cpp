/*
 * Asks the Windows ANSI path calls for directories, full names and search hits, and tells files
 * from directories. Each text query fills a local buffer and leaves the returned length to
 * Fitting, so a failed call and a path that is too long both reach the caller as the empty string.
 */
#include "base/os/path.h"

#include <windows.h>

#include <vector>

namespace mvb::os {

namespace {
constexpr DWORD kMaxPath = 260;

// The text of a buffer the system filled with `length` characters, or the
// empty string if the call failed or the text did not fit below `limit`.
String Fitting(const std::vector<char>& buffer, DWORD length, DWORD limit) {
    // The system returns 0 on failure and at least the buffer size when the text did not fit. With
    // a limit of 260, a length of 259 passes and 260 does not.
    if (length == 0 || length >= limit) return String();
    return String(buffer.data());
}
}  // namespace

String CurrentDirectory() {
    std::vector<char> buffer(kMaxPath + 1, '\0');
    const DWORD length = GetCurrentDirectoryA(kMaxPath + 1, buffer.data());
    return Fitting(buffer, length, kMaxPath + 1);
}

String DriveDirectory(char drive) {
    // A drive and colon without a backslash mean that drive's current directory, not its root.
    const char relative[3] = {drive, ':', '\0'};
    std::vector<char> buffer(kMaxPath, '\0');
    const DWORD length = GetFullPathNameA(relative, kMaxPath, buffer.data(), nullptr);
    return Fitting(buffer, length, kMaxPath);
}

String FullPathName(const String& path) {
    std::vector<char> buffer(kMaxPath, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), kMaxPath, buffer.data(), nullptr);
    return Fitting(buffer, length, kMaxPath);
}

String SearchFile(const String& name, const String& searchPath) {
    std::vector<char> buffer(kMaxPath, '\0');
    // A null path selects the system's own search order.
    const DWORD length = SearchPathA(searchPath.empty() ? nullptr : searchPath.c_str(), name.c_str(), nullptr,
                                     kMaxPath, buffer.data(), nullptr);
    return Fitting(buffer, length, kMaxPath);
}

FileKind KindOf(const String& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Any failure counts as None, not just a missing file.
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::None;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Directory : FileKind::File;
}

String ProcessFilePath() {
    constexpr DWORD kSize = 1024;
    std::vector<char> buffer(kSize, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), kSize);
    return Fitting(buffer, length, kSize);
}

}  // namespace mvb::os
