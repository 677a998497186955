#include "base/file_text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include "base/os/system.h"
#include "base/path.h"

namespace mvb {

namespace {

constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorAlreadyExists = 183;
constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorDiskFull = 112;

// Reads and writes go in parts that fit the 32-bit counts of the file calls.
constexpr std::size_t kMaxPart = std::size_t(1) << 30;

// Sharing deletion as well lets a writer rename a new file over one that others have open;
// exclusion comes from the locks, not from the share mode.
constexpr std::uint32_t kShareAll = os::kShareRead | os::kShareWrite | os::kShareDelete;

// How a writer holds the file from its read until the new text is written:
// where the file is replaced only after the handle is closed (Windows),
// other openers may read it (and remove it) but not write it meanwhile, so
// that a writer that knows nothing of the locks (the system's
// private-profile calls) fails then instead of writing what the rename
// would throw away.
std::uint32_t HeldSharing() {
    return os::CanRenameOverOpenFile() ? kShareAll : os::kShareRead | os::kShareDelete;
}

// Waits for another holder of a lock: short pauses, growing a little, until
// the deadline of kFileLockWaitMs from the first try.
class LockWait {
public:
    LockWait() : deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(kFileLockWaitMs)) {}
    // False once the time is up.
    bool Pause() {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(pause));
        // The pauses run 200, 400, 800 and so on to 12800 microseconds, then stay at 20000, so the
        // deadline is overrun by about one pause.
        pause = std::min(pause * 2, 20000u);
        return true;
    }

private:
    std::chrono::steady_clock::time_point deadline;
    unsigned pause = 200;
};

[[noreturn]] void Throw(const String& path, std::uint32_t windowsError, std::int64_t code) {
    throw MakeFileError(path, windowsError, code);
}

void ReadAll(os::FileHandle handle, const String& path, String& bytes, std::size_t maxBytes) {
    std::uint64_t size = 0;
    if (!os::QueryFileSize(handle, &size)) Throw(path, os::LastError(), FileErrorCannotRead);
    // Tested before the buffer grows, so an oversized file costs no allocation; a file of exactly
    // maxBytes is accepted.
    if (size > maxBytes) Throw(path, kErrorFileTooLarge, FileErrorCannotRead);
    bytes.resize(static_cast<std::size_t>(size));
    // The handle may stand anywhere after earlier calls, and FileUpdate::Read may be called more
    // than once.
    if (os::MoveFilePointer(handle, 0, os::SeekOrigin::Begin) != 0) Throw(path, os::LastError(), FileErrorCannotRead);
    for (std::size_t done = 0; done < bytes.size();) {
        const auto part = static_cast<std::uint32_t>(std::min(bytes.size() - done, kMaxPart));
        std::uint32_t got = 0;
        if (!os::ReadFromFile(handle, &bytes[done], part, &got)) Throw(path, os::LastError(), FileErrorCannotRead);
        if (got == 0) {  // the file shrank under an opener that does not lock
            bytes.resize(done);
            break;
        }
        done += got;
    }
}

bool WriteAll(os::FileHandle handle, const char* bytes, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        const auto part = static_cast<std::uint32_t>(std::min(count - done, kMaxPart));
        std::uint32_t wrote = 0;
        // A part written short is a failure here, whereas ReadAll carries on after a short read.
        if (!os::WriteToFile(handle, bytes + done, part, &wrote) || wrote != part) return false;
        done += part;
    }
    return true;
}

bool SeekTo(os::FileHandle handle, std::size_t position) {
    // The limit is tested first because a failed move returning os::kInvalidFilePointer would
    // otherwise compare equal to that very position.
    return position < os::kInvalidFilePointer &&
           os::MoveFilePointer(handle, static_cast<std::int32_t>(position), os::SeekOrigin::Begin) == position;
}

const char kHex[] = "0123456789abcdef";

void AppendHex(String& out, std::uint64_t value) {
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

bool IsHex(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))) return false;
    return true;
}

char Folded(char c) { return os::FileNamesIgnoreCase() && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A path as its folder (with the separator that ends it) and its name.
struct PathParts {
    explicit PathParts(const String& path) {
        const std::size_t slash = path.find_last_of(os::FolderSeparators());
        const std::size_t cut = slash == String::npos ? 0 : slash + 1;
        folder = path.substr(0, cut);
        name = path.substr(cut);
    }
    String folder, name;
};

// ".~<key>" for the library's own files beside the file of that name.
String OwnPrefix(const String& name) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : name) {
        h ^= static_cast<unsigned char>(Folded(c));
        h *= 1099511628211ull;
    }
    String prefix = ".~";
    AppendHex(prefix, h);
    return prefix;
}

// A name in the file's own folder that no other writer picks; storedName is
// the file's name as the folder stores it.
String TemporaryName(const String& path, const String& storedName) {
    static std::atomic<std::uint32_t> counter{0};
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t unique = ticks ^ (std::uint64_t(++counter) << 48) ^
                                 (std::uint64_t(std::hash<std::thread::id>()(std::this_thread::get_id())) << 20);
    const PathParts parts(path);
    String name = parts.folder + OwnPrefix(storedName) + ".";
    AppendHex(name, unique);
    return name + ".tmp";
}

// Whether a name in the folder of a file is a temporary file of a writer of
// that file: ".~<key>.<16 hex>.tmp" with the file's key.
bool IsTemporaryOf(const String& entry, const String& prefix) {
    return entry.size() == prefix.size() + 21 && entry.compare(0, prefix.size(), prefix) == 0 &&
           entry[prefix.size()] == '.' && IsHex(entry.data() + prefix.size() + 1, 16) &&
           entry.compare(entry.size() - 4, 4, ".tmp") == 0;
}

// The lock's companion of a file, where one is needed: named after the
// file's name as its folder stores it (storedName), so that every spelling
// of the name takes the same lock; opened for a writer (made when missing,
// hidden) or for a reader (only when it exists), and locked, waiting as wait
// allows. kInvalidFile when none is needed or none can be opened (the
// file's own lock then serves alone); a lock that the wait runs out on
// throws 1022 like the file's own. A writer whose companion's name is taken
// by something that is no file (a folder) fails with 1029 for that name:
// the file's own lock alone would force a write in place.
os::FileHandle LockCompanion(const String& path, const String& storedName, bool exclusive, LockWait& wait) {
    if (os::CanRenameOverOpenFile()) return os::kInvalidFile;
    const PathParts parts(path);
    const String name = parts.folder + OwnPrefix(storedName) + ".lock";
    os::FileHandle file = os::kInvalidFile;
    if (exclusive)
        file = os::OpenFileHandle(name.c_str(), os::kGenericRead | os::kGenericWrite, kShareAll, os::kOpenAlways,
                                  os::kAttributeHidden);
    if (file == os::kInvalidFile)
        file = os::OpenFileHandle(name.c_str(), os::kGenericRead, kShareAll, os::kOpenExisting, 0);
    if (file == os::kInvalidFile) {
        if (exclusive && os::KindOfPath(name.c_str()) == os::PathKind::Other)
            Throw(name, kErrorAlreadyExists, FileErrorCannotOpen);
        return os::kInvalidFile;
    }
    while (!os::TryLockFile(file, exclusive)) {
        const std::uint32_t error = os::LastError();
        if (error == kErrorSharingViolation && wait.Pause()) continue;
        os::CloseFileHandle(file);
        Throw(path, error, exclusive ? FileErrorCannotOpen : FileErrorCannotRead);
    }
    return file;
}

std::size_t HashOf(const String& bytes) { return std::hash<std::string_view>()(std::string_view(bytes.data(), bytes.size())); }

void CloseHandleOf(os::FileHandle& file) {
    if (file == os::kInvalidFile) return;
    os::CloseFileHandle(file);
    file = os::kInvalidFile;
}

// Holds a handle until it goes.
struct HeldHandle {
    os::FileHandle file = os::kInvalidFile;
    ~HeldHandle() { CloseHandleOf(file); }
};

}  // namespace

bool ReadWholeFile(const String& path, String& bytes, std::size_t maxBytes) {
    bytes.clear();
    const String full = FullPath(path);
    LockWait wait;
    HeldHandle companion;
    companion.file = LockCompanion(full, os::StoredFileName(full.c_str()).c_str(), false, wait);
    for (;;) {
        const os::FileHandle handle =
            os::OpenFileHandle(full.c_str(), os::kGenericRead, kShareAll, os::kOpenExisting, 0);
        if (handle == os::kInvalidFile) {
            const std::uint32_t error = os::LastError();
            if (error == kErrorFileNotFound || error == kErrorPathNotFound) return false;
            if (error == kErrorSharingViolation && wait.Pause()) continue;
            Throw(full, error, FileErrorCannotOpen);
        }
        std::uint32_t error = 0;
        if (!os::TryLockFile(handle, false))
            error = os::LastError();
        else if (!os::IsFileAtPath(handle, full.c_str()))
            error = kErrorSharingViolation;  // replaced since it was opened: read the new one
        if (error == 0) {
            try {
                ReadAll(handle, full, bytes, maxBytes);
            } catch (...) {
                os::CloseFileHandle(handle);
                bytes.clear();
                throw;
            }
            os::CloseFileHandle(handle);
            return true;
        }
        os::CloseFileHandle(handle);
        if (error == kErrorSharingViolation && wait.Pause()) continue;
        Throw(full, error, FileErrorCannotRead);
    }
}

FileUpdate::FileUpdate(const String& name) {
    path = FullPath(name);
    path = os::FilePathBehindLinks(path.c_str()).c_str();
    Lock();
}

void FileUpdate::Lock() {
    LockWait wait;
    for (;;) {
        // The companion of the name as stored; checked again once the file is
        // locked, since a writer may have made the file under another spelling
        // meanwhile.
        const String name = os::StoredFileName(path.c_str()).c_str();
        if (companion != os::kInvalidFile && name != storedName) CloseHandleOf(companion);
        if (companion == os::kInvalidFile) {
            storedName = name;
            companion = LockCompanion(path, storedName, true, wait);
        }
        created = false;
        handle = os::OpenFileHandle(path.c_str(), os::kGenericRead | os::kGenericWrite, HeldSharing(),
                                    os::kOpenExisting, 0);
        if (handle == os::kInvalidFile && os::LastError() == kErrorFileNotFound) {
            handle = os::OpenFileHandle(path.c_str(), os::kGenericRead | os::kGenericWrite, HeldSharing(),
                                        os::kCreateNew, 0);
            created = handle != os::kInvalidFile;
            const std::uint32_t error = created ? 0 : os::LastError();
            if (error == kErrorAlreadyExists || error == kErrorFileExists) continue;  // made by another meanwhile
        }
        std::uint32_t error = handle == os::kInvalidFile ? os::LastError() : 0;
        // Refused as an open for writing refuses it on Windows, where the
        // process may open the file all the same (Wine running as root).
        if (error == 0 && os::IsReadOnlyFile(handle)) {
            os::CloseFileHandle(handle);
            handle = os::kInvalidFile;
            CloseHandleOf(companion);
            Fail(kErrorAccessDenied, FileErrorCannotOpen);
        }
        if (error == 0 && !os::TryLockFile(handle, true)) error = os::LastError();
        if (error == 0 && os::IsFileAtPath(handle, path.c_str())) {
            if (os::StoredFileName(path.c_str()).c_str() == storedName) return;
            error = kErrorSharingViolation;  // the name is stored in another spelling now: its companion
        }
        if (handle != os::kInvalidFile) {
            // Not locked, or locked after the name moved on to another file.
            if (error == 0) error = kErrorSharingViolation;
            os::CloseFileHandle(handle);
            handle = os::kInvalidFile;
        }
        if (error == kErrorSharingViolation && wait.Pause()) continue;
        CloseHandleOf(companion);
        Fail(error, FileErrorCannotOpen);
    }
}

FileUpdate::~FileUpdate() {
    if (handle != os::kInvalidFile) {
        if (created && !replaced) os::RemoveFileName(path.c_str());
        os::CloseFileHandle(handle);
    }
    CloseHandleOf(companion);
}

void FileUpdate::Fail(std::uint32_t windowsError, std::int64_t code) const { Throw(path, windowsError, code); }

String FileUpdate::Read(std::size_t maxBytes) {
    String bytes;
    ReadAll(handle, path, bytes, maxBytes);
    wasRead = true;
    readSize = bytes.size();
    readHash = HashOf(bytes);
    return bytes;
}

void FileUpdate::Replace(const String& text) {
    // Another name of the file would keep the old text after a rename.
    std::uint32_t names = 1;
    if (os::CountFileNames(handle, &names) && names > 1) return ReplaceInPlace(text);
    RemoveLeftovers();
    if (!ReplaceByRename(text)) ReplaceInPlace(text);
}

bool FileUpdate::ReplaceByRename(const String& text) {
    String temp;
    HeldHandle out;
    for (int attempt = 0; out.file == os::kInvalidFile; ++attempt) {
        temp = TemporaryName(path, storedName);
        out.file = os::OpenFileHandle(temp.c_str(), os::kGenericRead | os::kGenericWrite, 0, os::kCreateNew,
                                      os::kAttributePrivate);
        if (out.file != os::kInvalidFile) break;
        const std::uint32_t error = os::LastError();
        if ((error == kErrorAlreadyExists || error == kErrorFileExists) && attempt < 16) continue;
        if (error == kErrorAccessDenied) return false;
        Fail(error, FileErrorCannotWrite);
    }
    const bool written = WriteAll(out.file, text.data(), text.size());
    const std::uint32_t writeError = written ? 0 : os::LastError();
    bool ok = written && os::FlushFileHandle(out.file);
    const std::uint32_t error = ok ? 0 : written ? os::LastError() : writeError;
    // The rights last, just before the rename: until then only this writer
    // may open the new file.
    const bool rights = ok && os::CopyFileRights(handle, out.file);
    if (!os::CloseFileHandle(out.file) && ok) ok = false;
    out.file = os::kInvalidFile;
    if (ok && !rights) {
        os::RemovePrivateFile(temp.c_str());
        return false;
    }
    // Where the rename needs the file closed, the companion holds the lock
    // meanwhile; without one the rename is not tried.
    bool renamed = false;
    std::uint32_t failure = error;
    if (ok && (os::CanRenameOverOpenFile() || companion != os::kInvalidFile)) {
        if (!os::CanRenameOverOpenFile()) CloseHandleOf(handle);
        renamed = os::ReplaceFileByRename(temp.c_str(), path.c_str());
        failure = renamed ? 0 : os::LastError();
    } else if (ok) {
        failure = kErrorSharingViolation;
    }
    if (renamed) {
        replaced = true;
        return true;
    }
    os::RemovePrivateFile(temp.c_str());
    if (handle == os::kInvalidFile) {
        const bool made = created;
        Lock();
        created = created || made;
        // Between the close and the rename another writer (one that takes no
        // lock) may have written the file: the text made from what was read
        // would throw its change away.
        if (wasRead) {
            std::uint64_t size = 0;
            if (!os::QueryFileSize(handle, &size) || size != readSize)
                Fail(kErrorSharingViolation, FileErrorCannotWrite);
            String now;
            ReadAll(handle, path, now, readSize);
            if (HashOf(now) != readHash) Fail(kErrorSharingViolation, FileErrorCannotWrite);
        }
    }
    std::uint64_t oldSize = 0;
    const bool fits = failure == kErrorDiskFull && os::QueryFileSize(handle, &oldSize) && text.size() <= oldSize;
    if (fits || (ok && (failure == kErrorSharingViolation || failure == kErrorAccessDenied))) return false;
    Fail(failure, FileErrorCannotWrite);
}

// Under the exclusive lock no other writer of the file is between making
// its temporary file and renaming it: every temporary file of the file's
// pattern is a killed writer's. Only regular files of this account go: the
// same name made by another account is not this writer's to remove.
void FileUpdate::RemoveLeftovers() const {
    const PathParts parts(path);
    const String prefix = OwnPrefix(storedName);
    std::vector<std::string> entries;
    if (!os::ListFolder(parts.folder.empty() ? "." : parts.folder.c_str(), prefix.c_str(), entries)) return;
    for (const std::string& entry : entries) {
        if (!IsTemporaryOf(String(entry.c_str()), prefix)) continue;
        const String leftover = parts.folder + String(entry.c_str());
        if (os::KindOfPath(leftover.c_str()) == os::PathKind::RegularFile && os::IsOwnedByCaller(leftover.c_str()))
            os::RemovePrivateFile(leftover.c_str());
    }
}

// The part of the new text beyond the old end goes first, so that a full
// disk shows before a byte of the old text is replaced (the old length is
// then restored); then the old text is overwritten and the file cut.
void FileUpdate::ReplaceInPlace(const String& text) {
    std::uint64_t size = 0;
    if (!os::QueryFileSize(handle, &size)) Fail(os::LastError(), FileErrorCannotWrite);
    const auto oldSize = static_cast<std::size_t>(size);
    // Old size 100 and new size 130: bytes 100 to 129 are written first, then 0 to 99. With a new
    // size of 60 this step is skipped and the file is cut at 60.
    if (text.size() > oldSize) {
        if (!SeekTo(handle, oldSize) || !WriteAll(handle, text.data() + oldSize, text.size() - oldSize)) {
            const std::uint32_t error = os::LastError();
            if (SeekTo(handle, oldSize)) os::SetFileEndHere(handle);
            Fail(error, FileErrorCannotWrite);
        }
    }
    // The second seek matters when the text grew: the position then stands at the old end, and
    // setting the end there would cut off the new tail.
    if (!SeekTo(handle, 0) || !WriteAll(handle, text.data(), std::min(text.size(), oldSize)) ||
        !SeekTo(handle, text.size()) || !os::SetFileEndHere(handle) || !os::FlushFileHandle(handle))
        Fail(os::LastError(), FileErrorCannotWrite);
    replaced = true;
}

void ReplaceWholeFile(const String& path, const String& text) {
    // If Replace throws, the destructor still releases the lock and removes a file made just now.
    FileUpdate update(path);
    update.Replace(text);
}

}  // namespace mvb
