// Whole files of text, as the configuration store and the private-profile
// engine keep them: read shared with other readers and writers, and
// replaced so that a crash at any point leaves the old or the new contents.
//
// Readers and writers of this library coordinate through the advisory
// locks of the OS layer (os::TryLockFile): a reader holds a shared lock
// while it reads, a writer an exclusive one from before its read (for a
// read-modify-write) until the new contents are in place. A lock taken on a
// file that was replaced meanwhile is given up and taken again on the file
// the name now names. Where a file cannot be renamed over while it is open
// (Windows), the lock lasts across the rename on a companion beside the
// file instead: ".~<key>.lock", hidden, made by the first writer and kept;
// writers lock it and the file, readers the companion where there is one
// and the file. There a writer also holds the file from its read until the
// new text is written with sharing that lets others read but not write, so
// that a writer that knows nothing of the locks fails meanwhile.
//
// The library's own files beside a file "<name>" are of fixed length,
// whatever the name: the key is 16 hex digits of a hash of the name as the
// folder stores it (os::StoredFileName, one key for every spelling of it;
// of its lower case where names ignore case), a new text on its way in is
// ".~<key>.<16 hex digits>.tmp".
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/file.h"
#include "base/os/file.h"
#include "base/string.h"

namespace mvb {

// How long a reader or writer waits for another writer to finish with a
// file before it gives up with a sharing violation (milliseconds).
inline constexpr std::uint32_t kFileLockWaitMs = 5000;

// The Windows error given for a file larger than a reader takes.
inline constexpr std::uint32_t kErrorFileTooLarge = 223;

// Reads the whole file into bytes. False (bytes empty) when there is no file
// of that name, or no folder above it. Any other failure throws its
// FileException: the file held past kFileLockWaitMs (1022), no access
// (1013), larger than maxBytes (1009, Windows error 223), a read error.
bool ReadWholeFile(const String& path, String& bytes, std::size_t maxBytes);

// One read-modify-write of a file. The constructor opens the file (making
// it when it is missing) and locks it exclusively, waiting up to
// kFileLockWaitMs; its failures are thrown. Read gives the contents under
// the lock; Replace puts new contents in place:
// - normally as a new file in the same folder: made so that nobody else
//   may open it, written, synced, given the old file's rights (owner,
//   group, permissions, extended attributes and access lists; Windows
//   attributes) and renamed over the old one; a symbolic link is followed,
//   so the link stays and its target changes. Temporary files that killed
//   writers of the same file left (regular files of this account) are
//   removed first, under the lock;
// - in place (the old contents overwritten, then the file cut), losing the
//   crash safety but not the write, when a rename would lose something an
//   in-place write keeps: the file has other names (hard links), or the
//   new file cannot be given its rights (an owner or group the writer may
//   not give, an attribute it may not set); and when the folder takes no
//   new file (access denied), when another opener keeps the file from
//   being renamed over (Windows), or when the disk has no room for a
//   second copy of a file that does not grow.
// Replace's failures are thrown and leave the old contents whole. A file
// the constructor made and nobody replaced is removed again when the
// object goes. A file with the read-only attribute (Windows) is refused by
// the constructor with access denied (1013); a companion whose name is
// taken by a folder fails it with 1029.
class FileUpdate {
public:
    explicit FileUpdate(const String& path);
    ~FileUpdate();
    FileUpdate(const FileUpdate&) = delete;
    FileUpdate& operator=(const FileUpdate&) = delete;

    // Throws as ReadWholeFile does for a file over maxBytes or a read error.
    String Read(std::size_t maxBytes);
    void Replace(const String& text);
    // Whether the constructor made the file (there was none).
    bool Created() const { return created; }

private:
    // Opens and locks the file (and its companion) until it is the file the
    // path names, or throws.
    void Lock();
    // False when the new text must go in place instead.
    bool ReplaceByRename(const String& text);
    void ReplaceInPlace(const String& text);
    void RemoveLeftovers() const;
    [[noreturn]] void Fail(std::uint32_t windowsError, std::int64_t code) const;

    String path;    // absolute, symbolic links followed
    // The file's name as its folder stores it, which names the companion and
    // the temporary files.
    String storedName;
    os::FileHandle handle = os::kInvalidFile;
    // The lock's companion, where the file's own handle cannot hold the lock
    // across a rename; kInvalidFile elsewhere.
    os::FileHandle companion = os::kInvalidFile;
    bool created = false;
    bool replaced = false;
    // The size and a hash of what Read gave (Windows: compared again when
    // the file had to be opened anew after a failed rename).
    bool wasRead = false;
    std::size_t readSize = 0, readHash = 0;
};

// One FileUpdate that replaces the file's contents with text.
void ReplaceWholeFile(const String& path, const String& text);

}  // namespace mvb
