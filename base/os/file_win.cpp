/*
 * Carries out the file services with a few Win32 calls each; a FileHandle is the Windows HANDLE in
 * integer form, turned back by ToHandle. Opening with truncation, writing, flushing, cutting and
 * renaming first call Changing, which runs the hook set by SetFileChangeHook, so the hook sees a
 * change before it is tried, even one that then fails. Times are 64-bit tick counts, split into
 * and joined from FILETIME halves.
 */
#include "base/os/file.h"

#include <windows.h>

#include <atomic>

namespace mvb::os {

namespace {

HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// Splits the count in two: 0x100000002 gives low 2 and high 1.
FILETIME ToFileTime(std::uint64_t ticks) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

std::atomic<FileChangeHook> changeHook{nullptr};

void Changing(const char* call) {
    // Loaded once, so a hook cleared by another thread between test and call cannot lead to a null
    // call.
    if (const FileChangeHook hook = changeHook.load()) hook(call);
}

// The locks of TryLockFile cover one byte far beyond any end of file, so
// they never stop reads or writes of the file's own bytes.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

std::uint64_t FromFileTime(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

// The flags go to CreateFileA unconverted, so the constants callers pass must have the Win32
// values.
FileHandle OpenFileHandle(const char* path, std::uint32_t access, std::uint32_t sharing,
                          std::uint32_t disposition, std::uint32_t attributes) {
    if (disposition == kTruncateExisting) Changing("truncate");
    HANDLE handle = CreateFileA(path, access, sharing, nullptr, disposition, attributes, nullptr);
    return reinterpret_cast<FileHandle>(handle);
}

bool CloseFileHandle(FileHandle file) { return CloseHandle(ToHandle(file)) != 0; }

bool ReadFromFile(FileHandle file, void* buffer, std::uint32_t size, std::uint32_t* done) {
    DWORD count = 0;
    // End of file is a success with a count of 0, not a failure.
    const BOOL ok = ReadFile(ToHandle(file), buffer, size, &count, nullptr);
    *done = count;
    return ok != 0;
}

bool WriteToFile(FileHandle file, const void* buffer, std::uint32_t size, std::uint32_t* done) {
    DWORD count = 0;
    if (size > 0) Changing("write");
    const BOOL ok = WriteFile(ToHandle(file), buffer, size, &count, nullptr);
    *done = count;
    return ok != 0;
}

std::uint32_t MoveFilePointer(FileHandle file, std::int32_t distance, SeekOrigin origin) {
    // The SeekOrigin values must equal FILE_BEGIN, FILE_CURRENT and FILE_END. With no high part
    // given, a position beyond 32 bits fails.
    return SetFilePointer(ToHandle(file), distance, nullptr, static_cast<DWORD>(origin));
}

bool QueryFileSize(FileHandle file, std::uint64_t* size) {
    LARGE_INTEGER value;
    if (!GetFileSizeEx(ToHandle(file), &value)) return false;
    *size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool FlushFileHandle(FileHandle file) {
    Changing("sync");
    return FlushFileBuffers(ToHandle(file)) != 0;
}

bool SetFileEndHere(FileHandle file) {
    Changing("truncate");
    return SetEndOfFile(ToHandle(file)) != 0;
}

bool QueryFileTimes(FileHandle file, std::uint64_t* created, std::uint64_t* accessed,
                    std::uint64_t* written) {
    FILETIME c, a, w;
    if (!GetFileTime(ToHandle(file), &c, &a, &w)) return false;
    *created = FromFileTime(c);
    *accessed = FromFileTime(a);
    *written = FromFileTime(w);
    return true;
}

bool ChangeFileTimes(FileHandle file, std::uint64_t created, std::uint64_t accessed,
                     std::uint64_t written) {
    const FILETIME c = ToFileTime(created), a = ToFileTime(accessed), w = ToFileTime(written);
    return SetFileTime(ToHandle(file), &c, &a, &w) != 0;
}

bool MakeDirectory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

// The handle's own earlier lock would refuse an exclusive request, so it is released first; after
// a failed attempt the handle holds no lock.
bool TryLockFile(FileHandle file, bool exclusive) {
    OVERLAPPED where = {};
    where.OffsetHigh = kLockOffsetHigh;
    UnlockFileEx(ToHandle(file), 0, 1, 0, &where);  // the handle's earlier lock, if any
    where = OVERLAPPED{};
    where.OffsetHigh = kLockOffsetHigh;
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(ToHandle(file), flags, 0, 1, 0, &where)) return true;
    // Both codes mean that the byte is held elsewhere; callers get the one error that the POSIX
    // form's ETXTBSY also maps to.
    if (GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING)
        SetLastError(ERROR_SHARING_VIOLATION);
    return false;
}

bool IsFileAtPath(FileHandle file, const char* path) {
    BY_HANDLE_FILE_INFORMATION open, named;
    if (!GetFileInformationByHandle(ToHandle(file), &open)) return false;
    // Access 0 with full sharing avoids conflicts with other openers; backup semantics lets the
    // path be a directory.
    HANDLE other = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(other, &named) != 0;
    CloseHandle(other);
    // Volume and file index identify the file, so two hard links to it match.
    return ok && open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
}

std::string FilePathBehindLinks(const char* path) { return path; }

bool CopyFileOwnership(FileHandle, FileHandle) { return true; }

bool ReplaceFileByRename(const char* from, const char* to) {
    Changing("rename");
    // Returns only once the move is on disk; without MOVEFILE_COPY_ALLOWED a move to another
    // volume fails.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFileName(const char* path) { return DeleteFileA(path) != 0; }

void SetFileChangeHook(FileChangeHook hook) { changeHook.store(hook); }

}  // namespace mvb::os
