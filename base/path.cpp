/*
 * Takes paths apart and joins them as plain text, and passes questions about the system or the
 * disk on to the os functions. Nothing is kept between calls; AppendPath, RemoveExtension and
 * SetExtension edit their argument in place, and the latter's dot rule also serves FileNamePart.
 * DisplayPath only gathers the current directory for DisplayPathWith, which splits off the drive,
 * drops a leading current directory and then cuts components from the front, in that order.
 */
#include "base/path.h"

#include <cctype>

#include "base/os/path.h"

namespace mvb {

String FullPath(const String& path) {
    if (path.empty()) return CurrentDirectory();
    return os::FullPathName(path);
}

String CurrentDirectory() { return os::CurrentDirectory(); }

String SearchFile(const String& name, const String& searchPath) { return os::SearchFile(name, searchPath); }

String ProcessFilePath() { return os::ProcessFilePath(); }

bool EndsWithSeparator(const String& path) { return !path.empty() && path.back() == '\\'; }

void AppendPath(String& base, const String& tail) {
    if (tail.empty()) return;
    const bool tailRooted = tail[0] == '\\';
    // A backslash on both sides loses the one in base; an empty base gets none, so the result
    // stays relative.
    if (tailRooted && EndsWithSeparator(base)) base.pop_back();
    if (!tailRooted && !base.empty() && !EndsWithSeparator(base)) base += '\\';
    base += tail;
}

String DriveOrServer(const String& path) {
    if (path.size() < 2) return String();
    if (path[1] == ':') return path.substr(0, 2);
    if (path.size() >= 3 && path[0] == '\\' && path[1] == '\\') {
        const std::size_t end = path.find('\\', 2);
        if (end != String::npos) return path.substr(0, end);
    }
    return String();
}

String FileNamePart(const String& path, bool keepExtension) {
    const std::size_t last = path.find_last_of(PathSeparators());
    String name = last == String::npos ? path : path.substr(last + 1);
    if (!keepExtension) RemoveExtension(name);
    return name;
}

void RemoveExtension(String& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == String::npos) return;
    const std::size_t separator = path.find_last_of(PathSeparators());
    // A dot before the last separator belongs to a directory name: "a.b\c" stays whole.
    if (separator != String::npos && separator >= dot) return;
    path.erase(dot);
}

void SetExtension(String& path, const String& extension) {
    RemoveExtension(path);
    if (extension.empty() || extension[0] != '.') path += '.';
    path += extension;
}

std::vector<String> SplitPath(const String& path) {
    std::vector<String> parts;
    StringTokenizer tokens(FullPath(path), PathSeparators());
    while (!tokens.Done()) {
        String part = tokens.Next();
        if (!part.empty()) parts.push_back(std::move(part));
    }
    return parts;
}

bool IsDirectory(const String& path) { return os::KindOf(path) == os::FileKind::Directory; }

bool IsFile(const String& path) { return os::KindOf(path) == os::FileKind::File; }

namespace {

char DriveLetter(const String& path) {
    if (path.size() < 2 || path[1] != ':') return '\0';
    // The cast keeps characters above 127 from reaching toupper as negative values, which is
    // undefined.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

}  // namespace

String DisplayPath(const String& path, unsigned maxLength, unsigned flags) {
    const bool needsCurrent = (flags & DisplayRelative) != 0 && !path.empty();
    return DisplayPathWith(path, maxLength, flags, needsCurrent ? CurrentDirectory() : String(), os::DriveDirectory);
}

String DisplayPathWith(const String& path, unsigned maxLength, unsigned flags, const String& currentDirectory,
                       const std::function<String(char)>& driveDirectory) {
    const bool relative = (flags & DisplayRelative) != 0;
    if (path.empty()) return relative ? String("<none>") : String();
    const std::size_t limit = maxLength == 0 ? 0x7FFFFFFF : maxLength;

    const bool quoted = (flags & DisplayNoQuotes) == 0 && path.find(' ') != String::npos;
    const bool rooted = (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') || path[0] == '/';
    const char drive = DriveLetter(path);

    String current;
    char currentDrive = '\0';
    if (relative && !rooted) {
        current = currentDirectory;
        currentDrive = DriveLetter(current);
    }

    String out;
    if (quoted) out += '"';
    if (drive != '\0' && (!relative || drive != currentDrive)) {
        out += drive;
        out += ':';
    }
    String rest = drive != '\0' ? path.substr(2) : path;
    // On another drive the rest is relative to that drive's own directory: with D:\work current
    // there, D:\work\a.txt becomes D:a.txt.
    if (relative && drive != '\0' && drive != currentDrive) current = driveDirectory(drive);

    if (!current.empty()) {
        // The rest has already lost its drive, so current must lose its own before the two are
        // compared.
        if (DriveLetter(current) != '\0') current.erase(0, 2);
        if (rest.size() >= current.size() && CompareNoCase(rest.substr(0, current.size()), current) == 0) {
            if (rest.size() == current.size()) {
                out += '.';
                // The match must end at a component boundary, or \work would also match the start
                // of \workshop.
                rest.clear();
            } else if (rest[current.size()] == '\\') {
                // A root directory already ends in its backslash, so no second one follows the
                // match. On another drive the backslash stays.
                rest.erase(0, current.size() + 1);
            } else if (current == "\\" && drive == currentDrive) {
                rest.erase(0, 1);
            }
        }
    }

    bool cut = false;
    while (rest.size() > limit) {
        // The search starts at 1 because the rest begins with a backslash after a cut; finding
        // that one would erase nothing and loop forever. With limit 10, C:\alpha\beta\gamma.txt
        // loses \alpha, then \beta, and gives C:\...\gamma.txt. The limit is compared with the
        // rest alone.
        const std::size_t next = rest.find('\\', 1);
        if (next == String::npos) break;
        rest.erase(0, next);
        if (!cut) out += "\\...";
        cut = true;
    }
    out += rest;
    if (quoted) out += '"';
    return out;
}

}  // namespace mvb
