/*
 * Whole-file reads and replacements that take turns through file locks. Reading and updating share
 * one loop: open the file, lock it, then check that the name still leads to the locked file; a
 * mismatch is treated as a sharing violation and retried until the wait runs out. An update keeps
 * its locked handle from constructor to destructor, so reading and replacing happen under the same
 * lock. Replacement builds a temporary file and renames it over the name, or overwrites through
 * the locked handle when that is refused. Error numbers are saved before a cleanup call can change
 * the last error.
 */
#include "base/file_text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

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

// A name in the file's own folder that no other writer picks.
String TemporaryName(const String& path) {
    static std::atomic<std::uint32_t> counter{0};
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The counter changes the top 16 bits, so a thread that asks twice within one clock tick still
    // gets two names. Should two names clash all the same, kCreateNew in Replace refuses the
    // second.
    const std::uint64_t unique = ticks ^ (std::uint64_t(++counter) << 48) ^
                                 (std::uint64_t(std::hash<std::thread::id>()(std::this_thread::get_id())) << 20);
    static const char digits[] = "0123456789abcdef";
    String name = path + ".~";
    for (int shift = 60; shift >= 0; shift -= 4) name += digits[(unique >> shift) & 0xF];
    return name;
}

}  // namespace

// Every pass starts again from the open, because after a replacement the old handle would lead to
// the old contents.
bool ReadWholeFile(const String& path, String& bytes, std::size_t maxBytes) {
    bytes.clear();
    const String full = FullPath(path);
    LockWait wait;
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
        // The lock comes before the name check: the other way round, a writer could rename a new
        // file into place between the two steps and the old text would be read.
        if (!os::TryLockFile(handle, false))
            error = os::LastError();
        else if (!os::IsFileAtPath(handle, full.c_str()))
            error = kErrorSharingViolation;  // replaced since it was opened: read the new one
        if (error == 0) {
            try {
                ReadAll(handle, full, bytes, maxBytes);
            } catch (...) {
                // The handle is a plain value that nothing else closes, and clearing bytes keeps a
                // partial read from the caller.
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
    // With the link resolved, the temporary file lands beside the target and the rename replaces
    // the target, not the link.
    path = os::FilePathBehindLinks(path.c_str()).c_str();
    LockWait wait;
    for (;;) {
        // Describes this pass only: a file made in an earlier pass may by now hold another
        // writer's text, and the destructor must not remove it.
        created = false;
        handle = os::OpenFileHandle(path.c_str(), os::kGenericRead | os::kGenericWrite, kShareAll,
                                    os::kOpenExisting, 0);
        // A missing folder gives kErrorPathNotFound instead and ends in Fail; only the file itself
        // is made.
        if (handle == os::kInvalidFile && os::LastError() == kErrorFileNotFound) {
            handle = os::OpenFileHandle(path.c_str(), os::kGenericRead | os::kGenericWrite, kShareAll,
                                        os::kCreateNew, 0);
            created = handle != os::kInvalidFile;
            const std::uint32_t error = created ? 0 : os::LastError();
            if (error == kErrorAlreadyExists || error == kErrorFileExists) continue;  // made by another meanwhile
        }
        std::uint32_t error = handle == os::kInvalidFile ? os::LastError() : 0;
        if (error == 0 && !os::TryLockFile(handle, true)) error = os::LastError();
        if (error == 0 && os::IsFileAtPath(handle, path.c_str())) return;
        if (handle != os::kInvalidFile) {
            // Not locked, or locked after the name moved on to another file.
            if (error == 0) error = kErrorSharingViolation;
            // A constructor that throws gets no destructor call, so the handle must be closed
            // before Fail is reached.
            os::CloseFileHandle(handle);
            handle = os::kInvalidFile;
        }
        if (error == kErrorSharingViolation && wait.Pause()) continue;
        Fail(error, FileErrorCannotOpen);
    }
}

FileUpdate::~FileUpdate() {
    if (handle == os::kInvalidFile) return;
    // The name goes while the lock is still held, so a waiter that gets the lock next finds the
    // name gone and starts over.
    if (created && !replaced) os::RemoveFileName(path.c_str());
    os::CloseFileHandle(handle);
}

void FileUpdate::Fail(std::uint32_t windowsError, std::int64_t code) const { Throw(path, windowsError, code); }

String FileUpdate::Read(std::size_t maxBytes) {
    String bytes;
    ReadAll(handle, path, bytes, maxBytes);
    return bytes;
}

void FileUpdate::Replace(const String& text) {
    String temp;
    os::FileHandle out = os::kInvalidFile;
    for (int attempt = 0; out == os::kInvalidFile; ++attempt) {
        temp = TemporaryName(path);
        out = os::OpenFileHandle(temp.c_str(), os::kGenericRead | os::kGenericWrite, 0, os::kCreateNew, 0);
        if (out != os::kInvalidFile) break;
        const std::uint32_t error = os::LastError();
        // Attempts 0 to 15 try another name; a seventeenth clash is thrown.
        if ((error == kErrorAlreadyExists || error == kErrorFileExists) && attempt < 16) continue;
        if (error == kErrorAccessDenied) return ReplaceInPlace(text);
        Fail(error, FileErrorCannotWrite);
    }
    const bool written = WriteAll(out, text.data(), text.size());
    const std::uint32_t writeError = written ? 0 : os::LastError();
    // Flushed before the rename, so the name does not pass to contents that are not yet on disk.
    bool ok = written && os::FlushFileHandle(out);
    const std::uint32_t error = ok ? 0 : written ? os::LastError() : writeError;
    if (ok) os::CopyFileOwnership(handle, out);
    if (!os::CloseFileHandle(out) && ok) ok = false;
    if (ok && os::ReplaceFileByRename(temp.c_str(), path.c_str())) {
        // The handle still refers to the old file, which has lost its name; waiters that lock it
        // later fail the name check and reopen.
        replaced = true;
        return;
    }
    const std::uint32_t failure = ok ? os::LastError() : error;
    // Removed before writing in place, which also gives its space back on a full disk.
    os::RemoveFileName(temp.c_str());
    std::uint64_t oldSize = 0;
    // With an old file of 10000 bytes on a full disk, a text of 9000 goes in place, while one of
    // 11000 throws.
    const bool fits = failure == kErrorDiskFull && os::QueryFileSize(handle, &oldSize) && text.size() <= oldSize;
    // A true ok means the new file was complete and only the rename was refused.
    if (fits || (ok && (failure == kErrorSharingViolation || failure == kErrorAccessDenied)))
        return ReplaceInPlace(text);
    Fail(failure, FileErrorCannotWrite);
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
