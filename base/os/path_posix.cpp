// POSIX: paths are the system's own, with '/' as separator; a backslash is
// taken as a separator as well, so that paths put together with the
// library's path functions name the same files. There are no drives.
#include "base/os/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace mvb::os {

namespace {

constexpr std::size_t kMaxPath = 260;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// stat follows links, so a link to a missing target does not exist, while a directory does.
bool Exists(const String& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

String CurrentDirectory() {
    std::vector<char> buffer(kMaxPath + 1, '\0');
    // getcwd fails if the path and its terminator do not fit, which gives the empty string.
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return String();
    return String(buffer.data());
}

String DriveDirectory(char) { return String(); }

// Works on the text alone, so the path need not exist and links are not resolved. In "/home/a",
// the path "b/../c/" becomes "/home/a/b/../c/"; ".." removes "b", and the result is "/home/a/c/".
String FullPathName(const String& path) {
    String absolute = path;
    if (absolute.empty() || !IsSeparator(absolute[0])) {
        const String current = CurrentDirectory();
        if (current.empty()) return String();
        absolute = current + "/" + absolute;
    }
    // Lexical normalisation: no empty, "." or ".." components.
    std::vector<String> parts;
    StringTokenizer tokens(absolute, "/\\");
    while (!tokens.Done()) {
        const String part = tokens.Next();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // At the root there is nothing to remove, so "/../x" becomes "/x".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    String result;
    for (const auto& part : parts) result += "/" + part;
    if (result.empty()) result = "/";
    // The trailing separator is kept, as '/', but the root does not get a second one.
    if (!path.empty() && IsSeparator(path.back()) && result.size() > 1) result += "/";
    return result.size() < kMaxPath ? result : String();
}

String SearchFile(const String& name, const String& searchPath) {
    if (name.empty()) return String();
    auto found = [](const String& candidate) {
        if (!Exists(candidate)) return String();
        // An existing file whose full path is too long also gives "", so the search goes on to the
        // next directory.
        return FullPathName(candidate);
    };
    // A name with a separator is looked up as it stands, without going through the directories.
    if (name.find_first_of("/\\") != String::npos) return found(name);
    String directories = searchPath;
    if (directories.empty()) {
        // The standard order: the program's folder, the current directory,
        // then the folders of PATH.
        String program = ProcessFilePath();
        const std::size_t slash = program.find_last_of('/');
        // For the program "/opt/app/tool" the list starts as "/opt/app:."; if the program's path
        // is unknown, "." takes the place of its folder.
        directories = (slash != String::npos ? program.substr(0, slash) : String(".")) + ":.";
        if (const char* path = std::getenv("PATH")) directories += String(":") + path;
    }
    StringTokenizer tokens(directories, ":;");
    while (!tokens.Done()) {
        String directory = tokens.Next();
        // An empty entry would turn into "/" + name and search the root.
        if (directory.empty()) continue;
        const String result = found(directory + "/" + name);
        if (!result.empty()) return result;
    }
    return String();
}

FileKind KindOf(const String& path) {
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return FileKind::None;
    // Whatever exists and is not a directory counts as a file, devices and sockets included.
    return S_ISDIR(info.st_mode) ? FileKind::Directory : FileKind::File;
}

String ProcessFilePath() {
    constexpr std::size_t kSize = 1024;
    std::vector<char> buffer(kSize, '\0');
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), kSize - 1);
    if (length <= 0) return String();
    return String(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace mvb::os
