#include "base/os/file.h"

#include <windows.h>
#include <aclapi.h>

#include <atomic>
#include <cstring>
#include <vector>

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

// The security of a private new file: a protected access list whose one
// entry lets the process's user delete the file, read and change its
// attributes and its list, but not read or write its contents. No account
// may open it for its text then; the handle that makes it is given the
// access it asks for all the same (CopyFileRights gives the file its rights
// through that handle). Under Wine, which maps an entry's read, write and
// execute rights of the owner to the Unix user and group, the file is mode
// 000 meanwhile.
class PrivateSecurity {
public:
    PrivateSecurity() {
        HANDLE token = nullptr;
        if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
            !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user.resize(size);
        const bool known = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
        CloseHandle(token);
        if (!known) return;
        PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
        acl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        PACL list = reinterpret_cast<PACL>(acl.data());
        const DWORD rights = DELETE | READ_CONTROL | WRITE_DAC | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
        ready = InitializeAcl(list, static_cast<DWORD>(acl.size()), ACL_REVISION) &&
                AddAccessAllowedAce(list, ACL_REVISION, rights, sid) &&
                InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE) &&
                SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = &descriptor;
        attributes.bInheritHandle = FALSE;
    }
    SECURITY_ATTRIBUTES* Get() { return ready ? &attributes : nullptr; }

private:
    std::vector<unsigned char> user, acl;
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{};
    bool ready = false;
};

// The owner, group and access list of an open file as the system reports
// them, with the list's protection and inheritance flags.
class FileSecurity {
public:
    explicit FileSecurity(HANDLE file) {
        ok = GetSecurityInfo(file, SE_FILE_OBJECT,
                             OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                             &owner, &group, &dacl, nullptr, &descriptor) == ERROR_SUCCESS;
        DWORD revision = 0;
        ok = ok && GetSecurityDescriptorControl(descriptor, &control, &revision);
        control &= SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED;
    }
    ~FileSecurity() {
        if (descriptor != nullptr) LocalFree(descriptor);
    }
    FileSecurity(const FileSecurity&) = delete;
    FileSecurity& operator=(const FileSecurity&) = delete;

    bool ok = false;
    PSID owner = nullptr, group = nullptr;
    PACL dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
};

bool SameSid(PSID a, PSID b) { return a == nullptr ? b == nullptr : b != nullptr && EqualSid(a, b); }

// Entry by entry, byte by byte; a missing list (everyone may do anything)
// is no empty one.
bool SameAcl(PACL a, PACL b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (a->AceCount != b->AceCount) return false;
    for (DWORD i = 0; i < a->AceCount; ++i) {
        void* x = nullptr;
        void* y = nullptr;
        if (!GetAce(a, i, &x) || !GetAce(b, i, &y)) return false;
        const WORD size = static_cast<ACE_HEADER*>(x)->AceSize;
        if (size != static_cast<ACE_HEADER*>(y)->AceSize || std::memcmp(x, y, size) != 0) return false;
    }
    return true;
}

// The attributes a replacement takes over; read-only is never among them
// (a read-only file is not replaced).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

DWORD AttributesOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

FileHandle OpenFileHandle(const char* path, std::uint32_t access, std::uint32_t sharing,
                          std::uint32_t disposition, std::uint32_t attributes) {
    if (disposition == kTruncateExisting) Changing("truncate");
    SECURITY_ATTRIBUTES* security = nullptr;
    PrivateSecurity privateSecurity;
    if ((attributes & kAttributePrivate) && disposition == kCreateNew) {
        security = privateSecurity.Get();
        if (security == nullptr) {
            SetLastError(ERROR_ACCESS_DENIED);  // never a file others may read instead
            return kInvalidFile;
        }
        access |= READ_CONTROL | WRITE_DAC | WRITE_OWNER;  // for CopyFileRights
    }
    HANDLE handle = CreateFileA(path, access, sharing, security, disposition, attributes & ~kAttributePrivate, nullptr);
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

bool CopyFileRights(FileHandle from, FileHandle to) {
    HANDLE source = ToHandle(from), target = ToHandle(to);
    // The attributes first: under Wine they change the Unix mode, which the
    // access list set after them then decides.
    const DWORD wanted = AttributesOf(source);
    if (wanted == INVALID_FILE_ATTRIBUTES) return false;
    FILE_BASIC_INFO basic = {};  // times of 0 stay as they are
    basic.FileAttributes = (wanted & kKeptAttributes) ? (wanted & kKeptAttributes) : FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(target, FileBasicInfo, &basic, sizeof basic)) return false;

    const FileSecurity old(source);
    if (!old.ok) return false;
    // The list the system reports for the old file, set as it is through the
    // kernel object call: SetSecurityInfo would merge the folder's
    // inheritable entries in again (Wine adds them even to a protected list).
    SECURITY_DESCRIPTOR descriptor;
    bool ok = InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor, TRUE, old.dacl, FALSE) &&
              SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED, old.control) &&
              SetKernelObjectSecurity(target, DACL_SECURITY_INFORMATION, &descriptor);
    if (!ok) return false;
    {
        // Another group or owner is only set where it differs: giving away the
        // owner needs a privilege.
        const FileSecurity now(target);
        if (!now.ok) return false;
        SECURITY_DESCRIPTOR names;
        if (!InitializeSecurityDescriptor(&names, SECURITY_DESCRIPTOR_REVISION)) return false;
        SECURITY_INFORMATION which = 0;
        if (old.group != nullptr && !SameSid(old.group, now.group)) {
            which |= GROUP_SECURITY_INFORMATION;
            if (!SetSecurityDescriptorGroup(&names, old.group, FALSE)) return false;
        }
        if (old.owner != nullptr && !SameSid(old.owner, now.owner)) {
            which |= OWNER_SECURITY_INFORMATION;
            if (!SetSecurityDescriptorOwner(&names, old.owner, FALSE)) return false;
        }
        if (which != 0 && !SetKernelObjectSecurity(target, which, &names)) return false;
    }
    // What the new file reports now is what the old one reported, or it
    // does not replace it.
    const FileSecurity given(target);
    const DWORD attributes = AttributesOf(target);
    return given.ok && SameSid(old.owner, given.owner) && SameSid(old.group, given.group) &&
           SameAcl(old.dacl, given.dacl) && old.control == given.control &&
           attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (kKeptAttributes | FILE_ATTRIBUTE_READONLY)) == (wanted & kKeptAttributes);
}

bool IsReadOnlyFile(FileHandle file) {
    const DWORD attributes = AttributesOf(ToHandle(file));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::string StoredFileName(const char* path) {
    const std::string text = path;
    const auto slash = text.find_last_of("\\/");
    const std::string given = slash == std::string::npos ? text : text.substr(slash + 1);
    // A search for the exact name (no wildcard in it) finds the folder entry.
    if (given.empty() || given.find_first_of("*?") != std::string::npos) return given;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return given;
    FindClose(search);
    return found.cFileName;
}

PathKind KindOfPath(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
               ? PathKind::Other
               : PathKind::RegularFile;
}

bool IsOwnedByCaller(const char* path) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return false;
    bool mine = false;
    HANDLE token = nullptr;
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) ||
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> user(size);
        if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size))
            mine = owner != nullptr && EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return mine;
}

bool CountFileNames(FileHandle file, std::uint32_t* names) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(ToHandle(file), &info)) return false;
    *names = info.nNumberOfLinks;
    return true;
}

bool CanRenameOverOpenFile() { return false; }

bool FileNamesIgnoreCase() { return true; }

const char* FolderSeparators() { return "\\/"; }

bool ListFolder(const char* folder, const char* prefix, std::vector<std::string>& names) {
    names.clear();
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += prefix;
    pattern += '*';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const char* name = found.cFileName;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
            std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            names.emplace_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

bool ReplaceFileByRename(const char* from, const char* to) {
    Changing("rename");
    // Returns only once the move is on disk; without MOVEFILE_COPY_ALLOWED a move to another
    // volume fails.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFileName(const char* path) { return DeleteFileA(path) != 0; }

// A private file shows as read-only under Wine (its mode has no write bit),
// which the deletion would refuse.
bool RemovePrivateFile(const char* path) {
    if (DeleteFileA(path)) return true;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
    SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileA(path) != 0;
}

void SetFileChangeHook(FileChangeHook hook) { changeHook.store(hook); }

}  // namespace mvb::os
