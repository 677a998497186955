// The file services of the OS layer, in the terms of the Windows file
// functions: access rights, sharing modes, dispositions, attributes and file
// times (100-nanosecond ticks since 1601-01-01 UTC). Every call that fails
// leaves the reason as the thread's last error, which mvb::SystemInfo's
// LastError() reads as a Windows error number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvb::os {

// An open file; kInvalidFile while none is open.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kInvalidFile = -1;

// Access rights.
inline constexpr std::uint32_t kReadAttributes = 0x80;
inline constexpr std::uint32_t kGenericRead = 0x80000000u;
inline constexpr std::uint32_t kGenericWrite = 0x40000000u;

// Sharing: what other openers of the same file may do.
inline constexpr std::uint32_t kShareRead = 1;
inline constexpr std::uint32_t kShareWrite = 2;
inline constexpr std::uint32_t kShareDelete = 4;  // others may rename or delete it

// Dispositions.
inline constexpr std::uint32_t kCreateNew = 1;
inline constexpr std::uint32_t kOpenExisting = 3;
inline constexpr std::uint32_t kOpenAlways = 4;
inline constexpr std::uint32_t kTruncateExisting = 5;

// Attributes of a new file; 0 is a normal file.
inline constexpr std::uint32_t kAttributeReadOnly = 1;
inline constexpr std::uint32_t kAttributeHidden = 2;
inline constexpr std::uint32_t kAttributeSystem = 4;
inline constexpr std::uint32_t kAttributeArchive = 0x20;
inline constexpr std::uint32_t kWriteThrough = 0x80000000u;
// A new file that nobody else may open, from its first byte on, until
// CopyFileRights gives it other rights: POSIX mode 0600; on Windows a
// protected empty access list, so that no account may open it and only the
// handle that made it reads and writes it (the owner may still change the
// list). Only with kCreateNew.
inline constexpr std::uint32_t kAttributePrivate = 0x00010000u;

// Origins of MoveFilePointer.
enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

// The value MoveFilePointer returns on failure.
inline constexpr std::uint32_t kInvalidFilePointer = 0xFFFFFFFFu;

FileHandle OpenFileHandle(const char* path, std::uint32_t access, std::uint32_t sharing,
                          std::uint32_t disposition, std::uint32_t attributes);
bool CloseFileHandle(FileHandle file);

bool ReadFromFile(FileHandle file, void* buffer, std::uint32_t size, std::uint32_t* done);
bool WriteToFile(FileHandle file, const void* buffer, std::uint32_t size, std::uint32_t* done);

// Moves by a signed 32-bit distance and returns the new position; a position
// that does not fit in 32 bits, or is negative, fails with
// kInvalidFilePointer.
std::uint32_t MoveFilePointer(FileHandle file, std::int32_t distance, SeekOrigin origin);

bool QueryFileSize(FileHandle file, std::uint64_t* size);
bool FlushFileHandle(FileHandle file);
// The file ends at the current position.
bool SetFileEndHere(FileHandle file);

// File times: creation, last access, last write.
bool QueryFileTimes(FileHandle file, std::uint64_t* created, std::uint64_t* accessed,
                    std::uint64_t* written);
bool ChangeFileTimes(FileHandle file, std::uint64_t created, std::uint64_t accessed,
                     std::uint64_t written);

// One folder, with default security; its parent must exist.
bool MakeDirectory(const char* path);

// An advisory lock of the whole file through an open handle, shared (any
// number of holders) or exclusive (one holder), taken without waiting: false
// with a sharing violation (32) while another handle holds a lock that
// excludes it. Locks of one process exclude each other too. A handle holds
// one lock at a time (a second call changes its kind); closing releases it.
// It does not stop reads or writes of the file's bytes.
bool TryLockFile(FileHandle file, bool exclusive);

// Whether the open file is still the one that path names: false once the
// name was removed or another file was renamed over it.
bool IsFileAtPath(FileHandle file, const char* path);

// The path of the file itself: symbolic links followed, so that a file
// written through a link replaces the link's target, not the link. The path
// unchanged where there is nothing to follow or it cannot be resolved.
std::string FilePathBehindLinks(const char* path);

// Gives the new file `to` the rights of the old one, so that renaming it over
// the old one loses none of them: on POSIX the owner, group and permission
// bits and every extended attribute (access control lists included), an
// attribute of the new file that the old one lacks removed; on Windows the
// attributes hidden, system, archive and not-indexed, then the access list
// as the system reports it for the old file (its entries, inherited ones
// included, and whether it is protected, copied as they are: nothing is
// inherited anew), the group and the owner. False when the new file could
// not be given all of them, or does not report them afterwards (an owner or
// group the caller may not give away, an attribute it may not set): the new
// file then must not replace the old one.
bool CopyFileRights(FileHandle from, FileHandle to);

// Whether the open file refuses changes by its own attribute: Windows'
// read-only attribute, which a writer honours as an in-place write would
// (the file's open for writing is refused with access denied). Always false
// on POSIX, where the permission bits decide at the open.
bool IsReadOnlyFile(FileHandle file);

// The last part of the path as the folder stores it: on Windows the name
// of the folder entry that path finds (its letter case, the long form of a
// short name), whatever spelling path gives it; the last part of path
// itself where there is no such entry, and always on POSIX, where names are
// exact.
std::string StoredFileName(const char* path);

// What a name in a folder is: nothing, a regular file, or something else (a
// folder, a link on POSIX, a device). A link is not followed.
enum class PathKind { Missing, RegularFile, Other };
PathKind KindOfPath(const char* path);

// Whether the account the process runs as owns the file the path names
// (the link itself on POSIX). False when that cannot be told.
bool IsOwnedByCaller(const char* path);

// The number of names (hard links) of the open file.
bool CountFileNames(FileHandle file, std::uint32_t* names);

// Whether a file may be renamed over while it is open (POSIX). On Windows
// it may not: every handle of it must be closed first, so a lock held on
// one of its handles cannot last across the rename.
bool CanRenameOverOpenFile();

// Whether names of files are the same whatever the case of their letters
// (Windows), and the characters that end a folder in a path ("/" on POSIX,
// "\\/" on Windows).
bool FileNamesIgnoreCase();
const char* FolderSeparators();

// The names in a folder that begin with prefix (none of "." and "..");
// false when the folder cannot be read.
bool ListFolder(const char* folder, const char* prefix, std::vector<std::string>& names);

// Renames `from` over `to` in one step: a reader sees the old file or the
// new one, never a mix; the change of the folder is synced. Fails (and
// leaves both) when `to` is held by an opener that does not share deletion.
bool ReplaceFileByRename(const char* from, const char* to);

// Removes a file name.
bool RemoveFileName(const char* path);

// Removes a file made with kAttributePrivate, whatever rights it has been
// given since (on Windows also one that shows as read-only).
bool RemovePrivateFile(const char* path);

// Fault injection for tests: the hook is called, with the call's name
// ("write", "truncate", "sync" or "rename"), before each call of this layer
// that changes a file. Null (the default) calls nothing.
using FileChangeHook = void (*)(const char* call);
void SetFileChangeHook(FileChangeHook hook);

}  // namespace mvb::os
