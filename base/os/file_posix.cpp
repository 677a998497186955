// POSIX form of the file services. The Windows terms map as follows:
//
//   access     GENERIC_READ / GENERIC_WRITE -> O_RDONLY, O_WRONLY or O_RDWR;
//              a handle with attribute access only is opened O_RDONLY, but
//              reads and writes through it are refused as on Windows.
//   sharing    an advisory flock on the open file: no sharing takes it
//              exclusively, read or read/write sharing takes it shared, so two
//              unshared openers of one file exclude each other (also within
//              one process). Taken before any truncation. Sharing read, write
//              and deletion is only refused by an opener that shares
//              nothing; it keeps no lock (such openers lock with TryLockFile).
//   dispositions  CREATE_NEW O_CREAT|O_EXCL, OPEN_EXISTING none, OPEN_ALWAYS
//              O_CREAT, TRUNCATE_EXISTING truncation after the lock (needs
//              write access, as on Windows).
//   attributes hidden and system have no POSIX form and are ignored;
//              write-through is O_DSYNC. New files get mode 0666 less umask,
//              private ones (kAttributePrivate) 0600.
//   locks      TryLockFile is an open-file-description lock (fcntl) of one
//              byte far beyond any end of file: apart from the flocks of the
//              sharing modes, so it neither stops nor waits for openers that
//              share, and it conflicts between threads of one process too.
//   renames    rename(2), then an fsync of the folder so the new entry lasts.
//   rights     owner, group and mode through fchown/fchmod, extended
//              attributes (POSIX ACLs are the system.posix_acl_* ones)
//              through the f*xattr calls.
//   times      creation is the birth time where the file system reports it,
//              otherwise the modification time; it cannot be set.
//
// Failures leave errno set; the thread's last error (SystemInfo::LastError)
// maps it to the Windows number. Where POSIX reports a condition in other
// terms than Windows, errno is set to the value that maps to the Windows
// error: a missing parent folder gives ENOTDIR (3, path not found), a locked
// file ETXTBSY (32, sharing violation), a directory opened as a file EISDIR
// (5, access denied), a call without the access it needs EACCES (5).
#include "base/os/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace mvb::os {

namespace {

// A handle is the descriptor in the low 32 bits and the access it was opened
// with above them, so any handle value can be closed safely.
constexpr FileHandle kCanRead = FileHandle{1} << 32;
constexpr FileHandle kCanWrite = FileHandle{1} << 33;

int Descriptor(FileHandle file) { return static_cast<int>(file & 0xFFFFFFFF); }
bool CanRead(FileHandle file) { return (file & kCanRead) != 0; }
bool CanWrite(FileHandle file) { return (file & kCanWrite) != 0; }

template <typename T>
T Fail(int error, T result) {
    errno = error;
    return result;
}

std::string ParentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// ENOENT covers both a missing file and a missing folder above it; Windows
// tells the two apart (2 and 3).
int RefineMissing(const char* path) {
    const std::string parent = ParentFolder(path);
    struct stat info;
    if (stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ENOTDIR;
    return ENOENT;
}

std::atomic<FileChangeHook> changeHook{nullptr};

void Changing(const char* call) {
    if (const FileChangeHook hook = changeHook.load()) hook(call);
}

constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600ull;

std::uint64_t ToTicks(std::int64_t seconds, long nanoseconds) {
    return static_cast<std::uint64_t>(seconds + static_cast<std::int64_t>(kSecondsFrom1601To1970)) *
               kTicksPerSecond +
           static_cast<std::uint64_t>(nanoseconds / 100);
}

timespec FromTicks(std::uint64_t ticks) {
    timespec time{};
    if (ticks == 0) {  // as on Windows: a zero time leaves the time unchanged
        time.tv_nsec = UTIME_OMIT;
        return time;
    }
    time.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(ticks / kTicksPerSecond) -
                                      static_cast<std::int64_t>(kSecondsFrom1601To1970));
    time.tv_nsec = static_cast<long>(ticks % kTicksPerSecond) * 100;
    return time;
}

}  // namespace

FileHandle OpenFileHandle(const char* path, std::uint32_t access, std::uint32_t sharing,
                          std::uint32_t disposition, std::uint32_t attributes) {
    const bool canRead = (access & kGenericRead) != 0;
    const bool canWrite = (access & kGenericWrite) != 0;
    if (path == nullptr || *path == '\0') return Fail(ENOENT, kInvalidFile);
    int mode = canWrite ? (canRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    mode |= O_CLOEXEC;
    if (attributes & kWriteThrough) mode |= O_DSYNC;
    bool truncate = false;
    switch (disposition) {
        case kCreateNew: mode |= O_CREAT | O_EXCL; break;
        case kOpenExisting: break;
        case kOpenAlways: mode |= O_CREAT; break;
        case kTruncateExisting:
            if (!canWrite) return Fail(EINVAL, kInvalidFile);
            truncate = true;
            break;
        default: return Fail(EINVAL, kInvalidFile);
    }

    const bool isPrivate = (attributes & kAttributePrivate) != 0 && disposition == kCreateNew;
    const int fd = open(path, mode, isPrivate ? 0600 : 0666);
    if (fd < 0) return Fail(errno == ENOENT ? RefineMissing(path) : errno, kInvalidFile);
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return Fail(EISDIR, kInvalidFile);
    }
    const bool sharesAll = (sharing & (kShareRead | kShareWrite | kShareDelete)) ==
                           (kShareRead | kShareWrite | kShareDelete);
    if (flock(fd, (sharing == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        return Fail(ETXTBSY, kInvalidFile);
    }
    if (sharesAll) flock(fd, LOCK_UN);
    if (truncate) Changing("truncate");
    if (truncate && ftruncate(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        return Fail(error, kInvalidFile);
    }
    return FileHandle{fd} | (canRead ? kCanRead : 0) | (canWrite ? kCanWrite : 0);
}

bool CloseFileHandle(FileHandle file) {
    if (file == kInvalidFile) return Fail(EBADF, false);
    return close(Descriptor(file)) == 0;
}

bool ReadFromFile(FileHandle file, void* buffer, std::uint32_t size, std::uint32_t* done) {
    *done = 0;
    if (!CanRead(file)) return Fail(EACCES, false);
    auto* bytes = static_cast<char*>(buffer);
    while (*done < size) {
        const ssize_t n = read(Descriptor(file), bytes + *done, size - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        *done += static_cast<std::uint32_t>(n);
    }
    return true;
}

bool WriteToFile(FileHandle file, const void* buffer, std::uint32_t size, std::uint32_t* done) {
    *done = 0;
    if (!CanWrite(file)) return Fail(EACCES, false);
    const auto* bytes = static_cast<const char*>(buffer);
    if (size > 0) Changing("write");
    while (*done < size) {
        const ssize_t n = write(Descriptor(file), bytes + *done, size - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        *done += static_cast<std::uint32_t>(n);
    }
    return true;
}

std::uint32_t MoveFilePointer(FileHandle file, std::int32_t distance, SeekOrigin origin) {
    const int fd = Descriptor(file);
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) {
        base = lseek(fd, 0, SEEK_CUR);
    } else if (origin == SeekOrigin::End) {
        struct stat info;
        base = fstat(fd, &info) == 0 ? info.st_size : -1;
    }
    if (base < 0) return kInvalidFilePointer;
    const std::int64_t target = base + distance;
    if (target < 0 || target >= static_cast<std::int64_t>(kInvalidFilePointer))
        return Fail(EINVAL, kInvalidFilePointer);
    if (lseek(fd, target, SEEK_SET) < 0) return kInvalidFilePointer;
    return static_cast<std::uint32_t>(target);
}

bool QueryFileSize(FileHandle file, std::uint64_t* size) {
    struct stat info;
    if (fstat(Descriptor(file), &info) != 0) return false;
    *size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool FlushFileHandle(FileHandle file) {
    if (!CanWrite(file)) return Fail(EACCES, false);
    Changing("sync");
    return fsync(Descriptor(file)) == 0;
}

bool SetFileEndHere(FileHandle file) {
    if (!CanWrite(file)) return Fail(EACCES, false);
    const off_t here = lseek(Descriptor(file), 0, SEEK_CUR);
    Changing("truncate");
    return here >= 0 && ftruncate(Descriptor(file), here) == 0;
}

bool QueryFileTimes(FileHandle file, std::uint64_t* created, std::uint64_t* accessed,
                    std::uint64_t* written) {
    const int fd = Descriptor(file);
    struct stat info;
    if (fstat(fd, &info) != 0) return false;
    *accessed = ToTicks(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    *written = ToTicks(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    *created = *written;
#ifdef STATX_BTIME
    struct statx extended;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME))
        *created = ToTicks(extended.stx_btime.tv_sec, static_cast<long>(extended.stx_btime.tv_nsec));
#endif
    return true;
}

bool ChangeFileTimes(FileHandle file, std::uint64_t /*created*/, std::uint64_t accessed,
                     std::uint64_t written) {
    if (!CanWrite(file)) return Fail(EACCES, false);
    const timespec times[2] = {FromTicks(accessed), FromTicks(written)};
    return futimens(Descriptor(file), times) == 0;
}

bool MakeDirectory(const char* path) {
    if (mkdir(path, 0777) == 0) return true;
    return Fail(errno == ENOENT ? RefineMissing(path) : errno, false);
}

bool TryLockFile(FileHandle file, bool exclusive) {
    if (file == kInvalidFile) return Fail(EBADF, false);
    struct flock range {};
    range.l_type = exclusive ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = off_t{1} << 62;
    range.l_len = 1;
    while (fcntl(Descriptor(file), F_OFD_SETLK, &range) != 0) {
        if (errno == EINTR) continue;
        return Fail(errno == EAGAIN || errno == EACCES ? ETXTBSY : errno, false);
    }
    return true;
}

bool IsFileAtPath(FileHandle file, const char* path) {
    struct stat open, named;
    if (fstat(Descriptor(file), &open) != 0) return false;
    if (stat(path, &named) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::string FilePathBehindLinks(const char* path) {
    std::string current = path;
    // A chain of links, each resolved against the folder of the one before;
    // the last name need not exist yet.
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) return current;
        target[n] = '\0';
        if (target[0] == '/')
            current = target;
        else
            current = ParentFolder(current) + "/" + target;
    }
    return current;
}

namespace {

// The names of a file's extended attributes; false when they cannot be
// listed (none where the file system keeps none).
bool AttributeNames(int fd, std::vector<std::string>& names) {
    names.clear();
    for (;;) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        std::vector<char> list(static_cast<std::size_t>(size) + 1);
        const ssize_t got = flistxattr(fd, list.data(), list.size() - 1);
        if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
        if (got < 0) return false;
        for (ssize_t at = 0; at < got; at += static_cast<ssize_t>(std::strlen(list.data() + at)) + 1)
            names.emplace_back(list.data() + at);
        return true;
    }
}

bool AttributeValue(int fd, const std::string& name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return false;
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
}

// Makes the extended attributes of to those of from. An attribute that
// cannot be set counts as given when to already has it with the same
// value (a security label the system gives every new file of the folder).
bool CopyAttributes(int from, int to) {
    std::vector<std::string> wanted, present;
    if (!AttributeNames(from, wanted) || !AttributeNames(to, present)) return false;
    std::vector<char> value, existing;
    for (const std::string& name : present) {
        bool keep = false;
        for (const std::string& w : wanted) keep = keep || w == name;
        if (!keep && fremovexattr(to, name.c_str()) != 0) return false;
    }
    for (const std::string& name : wanted) {
        if (!AttributeValue(from, name, value)) return false;
        if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0) continue;
        if (!AttributeValue(to, name, existing) || existing != value) return false;
    }
    return true;
}

}  // namespace

bool CopyFileRights(FileHandle from, FileHandle to) {
    const int source = Descriptor(from), target = Descriptor(to);
    struct stat info;
    if (fstat(source, &info) != 0) return false;
    // Only a privileged process gives a file away; the group alone may
    // still be given by a member of it.
    if (fchown(target, info.st_uid, info.st_gid) != 0) {
        const int ignored = fchown(target, static_cast<uid_t>(-1), info.st_gid);
        (void)ignored;
    }
    // The access list sets the group bits from its mask: the mode is set
    // after it, to the old file's, which agrees with the old file's list.
    if (!CopyAttributes(source, target)) return false;
    if (fchmod(target, info.st_mode & 07777) != 0) return false;
    struct stat given;
    if (fstat(target, &given) != 0) return false;
    return given.st_uid == info.st_uid && given.st_gid == info.st_gid &&
           (given.st_mode & 07777) == (info.st_mode & 07777);
}

bool IsReadOnlyFile(FileHandle /*file*/) { return false; }

std::string StoredFileName(const char* path) {
    const std::string text = path;
    const auto slash = text.find_last_of('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

PathKind KindOfPath(const char* path) {
    struct stat info;
    if (lstat(path, &info) != 0) return PathKind::Missing;
    return S_ISREG(info.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

bool IsOwnedByCaller(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0 && info.st_uid == geteuid();
}

bool CountFileNames(FileHandle file, std::uint32_t* names) {
    struct stat info;
    if (fstat(Descriptor(file), &info) != 0) return false;
    *names = static_cast<std::uint32_t>(info.st_nlink);
    return true;
}

bool CanRenameOverOpenFile() { return true; }

bool FileNamesIgnoreCase() { return false; }

const char* FolderSeparators() { return "/"; }

bool ListFolder(const char* folder, const char* prefix, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(folder);
    if (dir == nullptr) return false;
    const std::size_t length = std::strlen(prefix);
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (std::strncmp(name, prefix, length) == 0) names.emplace_back(name);
    }
    closedir(dir);
    return true;
}

bool ReplaceFileByRename(const char* from, const char* to) {
    Changing("rename");
    if (rename(from, to) != 0) return Fail(errno == ENOENT ? RefineMissing(to) : errno, false);
    const int folder = open(ParentFolder(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        Changing("sync");
        const int synced = fsync(folder);
        (void)synced;  // the rename is done; a folder that cannot be synced is no failure of it
        close(folder);
    }
    return true;
}

bool RemoveFileName(const char* path) { return unlink(path) == 0; }

bool RemovePrivateFile(const char* path) { return unlink(path) == 0; }

void SetFileChangeHook(FileChangeHook hook) { changeHook.store(hook); }

}  // namespace mvb::os
