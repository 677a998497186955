// Files: mvb::File, a file name plus an owned implementation object that
// holds the operating-system handle; mvb::FileImpl, the interface of that
// object, and mvb::FileImplWin, its implementation over the file services of
// the OS layer (the Windows file functions, or their POSIX form). Every
// failure is an mvb::FileException with the message code, the Windows error
// number and the file name. Files are always written in place.
#pragma once

#include <cstdint>

#include "base/exception.h"
#include "base/os/file.h"
#include "base/string.h"

namespace mvb {

// Open flags of Open, Create and CreateFolder.
enum FileFlags : std::uint32_t {
    FileRead = 0x0001,           // read access
    FileWrite = 0x0002,          // write access
    FileTruncate = 0x0004,       // truncate an existing file when opening
    FileAppend = 0x0008,         // after opening, position at the end
    FileHidden = 0x0040,         // a new file gets the hidden attribute
    FileSystem = 0x0080,         // a new file gets the system attribute
    FileFolder = 0x0100,         // Create makes a folder instead of a file
    FileCreateMissing = 0x0200,  // Open creates the file if it is missing
    FileShareRead = 0x0400,      // read access; other openers may read
    FileShareWrite = 0x0800,     // write access; other openers may read and write
    FileFailIfExists = 0x1000,   // fail with 1029 if a file of that name exists
    FileMustExist = 0x2000,      // Open fails with 1001 if no file of that name exists
    FileWithParents = 0x4000,    // CreateFolder also makes the missing folders above
    FileWriteThrough = 0x8000,   // writes go through to the disk
};

// Message codes of the file classes.
enum FileError : std::int64_t {
    FileErrorNotFound = 1001,
    FileErrorCannotOpen = 1003,
    FileErrorCannotCreate = 1004,
    FileErrorCannotClose = 1005,
    FileErrorCannotRead = 1009,
    FileErrorCannotWrite = 1010,
    FileErrorBadName = 1016,
    FileErrorExists = 1029,
};

// The size of the blocks Wipe writes.
inline constexpr std::uint32_t kWipeBlockSize = 61440;

// The message code for a Windows error: the first table (file errors) or the
// second (drive errors); defaultCode for an error in neither.
struct FileErrorMapping {
    std::int64_t code;
    bool driveError;  // from the second table: the message shows the drive
};
FileErrorMapping MapFileError(std::uint32_t windowsError, std::int64_t defaultCode);

// The exception RaiseError throws for a failed call on the file path (an
// absolute path): the mapped code, the shown name (DisplayPath, or the drive
// or server for drive errors) as first argument, the Windows error and the
// path.
FileException MakeFileError(const StringBase<char>& path, std::uint32_t windowsError,
                            std::int64_t defaultCode);

// A close that fails while an implementation object is destroyed cannot be
// thrown. It is counted, and handed as a 1005 exception to the handler if
// one is set (the handler must not throw; null removes it).
using CloseFailureHandler = void (*)(const FileException& failure);
void SetCloseFailureHandler(CloseFailureHandler handler);
std::uint64_t CloseFailureCount();

class FileImpl {
public:
    FileImpl() = default;
    FileImpl(const FileImpl&) = delete;
    FileImpl& operator=(const FileImpl&) = delete;
    virtual ~FileImpl();

    virtual void Open(const char* fileName, std::uint32_t flags) = 0;
    // The number of bytes read; 0 at the end of the file.
    virtual std::uint32_t Read(void* buffer, std::uint32_t size) = 0;
    virtual void Write(const void* buffer, std::uint32_t size) = 0;
    virtual void Create(const char* fileName, std::uint32_t flags) = 0;
    virtual std::uint64_t Length() = 0;
    virtual std::uint64_t Size() = 0;
    virtual std::uint32_t Tell() = 0;
    virtual bool IsOpen() const = 0;
    virtual void Seek(std::uint64_t position) = 0;
    virtual void SeekToEnd() = 0;
    virtual bool Flush() = 0;
    // The file ends at the current position.
    virtual bool SetEnd() = 0;
    // Times in seconds since 2000-01-01 00:00 UTC; 0xFFFFFFFE for a time
    // outside that range.
    virtual void GetTimes(std::uint32_t& created, std::uint32_t& accessed, std::uint32_t& written) = 0;
    virtual void SetTimes(std::uint32_t created, std::uint32_t accessed, std::uint32_t written) = 0;
    // Throws the failure of the last call; defaultCode unless the Windows
    // error maps to a code of its own.
    [[noreturn]] virtual void RaiseError(std::int64_t defaultCode) = 0;

    // The absolute path once a file was opened or created.
    const StringBase<char>& Name() const { return name; }

protected:
    StringBase<char> name;
};

class FileImplWin : public FileImpl {
public:
    FileImplWin() = default;
    // Closes a valid handle; a failing close is recorded (CloseFailureCount).
    ~FileImplWin() override;

    void Open(const char* fileName, std::uint32_t flags) override;
    std::uint32_t Read(void* buffer, std::uint32_t size) override;
    void Write(const void* buffer, std::uint32_t size) override;
    void Create(const char* fileName, std::uint32_t flags) override;
    std::uint64_t Length() override { return Size(); }
    std::uint64_t Size() override;
    std::uint32_t Tell() override;
    bool IsOpen() const override { return handle != os::kInvalidFile; }
    void Seek(std::uint64_t position) override;
    void SeekToEnd() override;
    bool Flush() override;
    bool SetEnd() override;
    void GetTimes(std::uint32_t& created, std::uint32_t& accessed, std::uint32_t& written) override;
    void SetTimes(std::uint32_t created, std::uint32_t accessed, std::uint32_t written) override;
    [[noreturn]] void RaiseError(std::int64_t defaultCode) override;

protected:
    os::FileHandle handle = os::kInvalidFile;
};

class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Destroys the implementation object, closing its file.
    virtual ~File();

    // Closes the file if one is open.
    virtual void Close();
    virtual void Write(const void* buffer, std::uint32_t size);
    virtual void Rewind();
    virtual void SeekToEnd();
    // A null text gives an empty name.
    virtual void SetName(const char* text);
    // Throws 1016 for an unnamed file.
    virtual const StringBase<char>& Name() const;
    // Overwrites the file with zeros and empties it; false if it is missing.
    virtual bool Wipe();

    // Makes a new file (or with FileFolder a folder), or empties an existing
    // file; the file stays open.
    void Create(std::uint32_t flags);
    void Open(std::uint32_t flags);
    void CreateFolder(std::uint32_t flags);
    // With exact, anything short of size is an error.
    std::uint32_t Read(void* buffer, std::uint32_t size, bool exact);
    // Positions from 2 GiB up fail.
    void Seek(std::uint64_t position);
    std::uint32_t Tell();
    std::uint64_t Size();
    bool SetEnd();
    void GetTimes(std::uint32_t& created, std::uint32_t& accessed, std::uint32_t& written);
    void SetTimes(std::uint32_t created, std::uint32_t accessed, std::uint32_t written);
    // Writes the file's buffers to disk, opening it just for this when it is
    // not open; errors are ignored.
    void Commit();
    // Destroys the implementation object, closing the file.
    void Discard();

    FileImpl* Impl() const { return impl; }
    bool IsOpen() const { return impl != nullptr && impl->IsOpen(); }

protected:
    // The implementation object; throws code if there is none.
    FileImpl& Attached(std::int64_t code) const;

    StringBase<char> name;
    FileImpl* impl = nullptr;
};

// Reads a text file line by line through a fixed buffer.
class SeqReadFile : public File {
public:
    // A bufferSize of 0 throws 1000; a line is at most bufferSize - 1 bytes.
    SeqReadFile(std::uint32_t bufferSize, bool skipBlankLines);
    ~SeqReadFile() override;

    // Frees the buffer; the file stays open until Discard or destruction.
    void Close() override;

    // Opens the file (named by fileName if it is not empty) for reading,
    // shared with other readers; it must exist.
    void OpenForReading(const char* fileName);
    // The next line without its line end, or null at the end of the file.
    char* ReadLine();
    std::uint32_t LineNumber() const { return lineNumber; }
    char* Buffer() const { return buffer; }

private:
    char* buffer = nullptr;
    std::uint32_t bufferSize = 0;
    std::uint32_t lineNumber = 0;
    bool skipBlankLines = false;
};

}  // namespace mvb
