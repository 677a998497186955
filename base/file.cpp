/*
 * Implements files in two layers: File holds a name and owns an implementation object, while
 * FileImplWin holds the OS handle and turns failed calls into exceptions. Create and Open replace
 * the attached object, and reads, writes and seeks throw when there is none. Windows error numbers
 * become message codes through two tables, one for errors of the file and one for errors of the
 * drive. SeqReadFile adds line reading: it reads a block, cuts it at the first line end and seeks
 * to the start of the next line.
 */
#include "base/file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "base/datetime.h"
#include "base/path.h"
#include "base/sysinfo.h"

namespace mvb {

namespace {

struct ErrorEntry {
    std::uint32_t windowsError;
    std::int64_t code;
};

// Windows errors of the file itself; the message shows the file.
constexpr ErrorEntry kFileErrors[] = {
    {2, 1001},  // file not found
    {3, 1002},  // path not found
    {4, 1012},  // too many open files
    {5, 1013},  // access denied
    {8, 1014},  // not enough memory
    {32, 1022},  // sharing violation
    {33, 1022},  // lock violation
    {6009, 1010},  // file is read-only
    {183, 1029},  // already exists
};

// Windows errors of the drive; the message shows the drive or server.
constexpr ErrorEntry kDriveErrors[] = {
    {15, 1015},  // invalid drive
    {19, 1017},  // write-protected
    {20, 1015},  // bad unit
    {21, 1018},  // not ready
    {23, 1009},  // CRC error
    {25, 1019},  // seek error
    {26, 1020},  // not a DOS disk
    {27, 1019},  // sector not found
    {29, 1010},  // write fault
    {30, 1009},  // read fault
    {31, 1015},  // general failure
    {34, 1021},  // wrong disk
};

// The Windows error given for a request the OS layer is not asked to try.
constexpr std::uint32_t kInvalidParameter = 87;

// Atomic, so that failures on several threads at once are all counted.
std::atomic<std::uint64_t> closeFailures{0};
std::atomic<CloseFailureHandler> closeFailureHandler{nullptr};

// Counts the failure even when no handler is set. The handler is loaded once, so one that is
// removed meanwhile cannot turn into a null call.
void RecordCloseFailure(const String& path, std::uint32_t windowsError) {
    ++closeFailures;
    const CloseFailureHandler handler = closeFailureHandler.load();
    if (handler == nullptr) return;
    try {
        FileException failure(FileErrorCannotClose, DisplayPath(path, 0, DisplayRelative));
        failure.SetFileName(path);
        failure.SetSystemError(windowsError);
        handler(failure);
    } catch (...) {
        // A destructor reports; it does not fail.
    }
}

// The share flags ask for access too: FileShareWrite alone already requests generic write. Reading
// attributes is always requested.
std::uint32_t Access(std::uint32_t flags) {
    std::uint32_t access = os::kReadAttributes;
    if (flags & (FileRead | FileShareRead)) access |= os::kGenericRead;
    if (flags & (FileWrite | FileShareWrite)) access |= os::kGenericWrite;
    return access;
}

// Write sharing is tested first because it includes read sharing. Without either flag the file is
// opened for exclusive use.
std::uint32_t Sharing(std::uint32_t flags) {
    if (flags & FileShareWrite) return os::kShareRead | os::kShareWrite;
    if (flags & FileShareRead) return os::kShareRead;
    return 0;
}

std::uint32_t Attributes(std::uint32_t flags) {
    std::uint32_t attributes = 0;
    if (flags & FileHidden) attributes |= os::kAttributeHidden;
    if (flags & FileSystem) attributes |= os::kAttributeSystem;
    if (flags & FileWriteThrough) attributes |= os::kWriteThrough;
    return attributes;
}

// Takes the message code as given, without translating a Windows error, and leaves the arguments
// empty.
FileException NamedError(std::int64_t code, const String& fileName, std::uint64_t systemError = 0) {
    FileException failure(code);
    failure.SetFileName(fileName);
    failure.SetSystemError(systemError);
    return failure;
}

// The length of the part of a full path that exists whatever else does: the
// drive ("C:"), the server and share of a UNC path, or the root ("/", "\").
std::size_t RootLength(const String& path) {
    auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    // Examples of the result: "C:\a" gives 2, "\\srv\share\dir" gives 11, "/usr" gives 1 and a
    // relative "dir" gives 0.
    if (path.size() >= 2 && path[1] == ':') return 2;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        std::size_t end = path.find_first_of("\\/", 2);  // after the server
        if (end != String::npos) end = path.find_first_of("\\/", end + 1);  // after the share
        // A UNC path that ends at its server or share is root as a whole.
        return end == String::npos ? path.size() : end;
    }
    return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

}  // namespace

// The file table is searched first. Error 5 gives 1013 for the file and error 21 gives 1018 for
// the drive; an error in neither table keeps the caller's default code and counts as a file error.
FileErrorMapping MapFileError(std::uint32_t windowsError, std::int64_t defaultCode) {
    for (const ErrorEntry& entry : kFileErrors)
        if (entry.windowsError == windowsError) return {entry.code, false};
    for (const ErrorEntry& entry : kDriveErrors)
        if (entry.windowsError == windowsError) return {entry.code, true};
    return {defaultCode, false};
}

FileException MakeFileError(const String& path, std::uint32_t windowsError, std::int64_t defaultCode) {
    const FileErrorMapping mapping = MapFileError(windowsError, defaultCode);
    // Only the first argument depends on the kind of error. The exception keeps the full path and
    // the Windows error in both cases.
    const String shown = mapping.driveError ? DriveOrServer(path) : DisplayPath(path, 0, DisplayRelative);
    FileException failure(mapping.code, shown, EmptyString(), EmptyString(), EmptyString());
    failure.SetSystemError(windowsError);
    failure.SetFileName(path);
    return failure;
}

void SetCloseFailureHandler(CloseFailureHandler handler) { closeFailureHandler.store(handler); }

std::uint64_t CloseFailureCount() { return closeFailures.load(); }

// ---------------------------------------------------------------- FileImpl

FileImpl::~FileImpl() = default;

// ------------------------------------------------------------- FileImplWin

FileImplWin::~FileImplWin() {
    if (handle == os::kInvalidFile) return;
    // The error number is fetched as an argument, before RecordCloseFailure does anything that
    // could replace it.
    if (!os::CloseFileHandle(handle)) RecordCloseFailure(name, SystemInfo::LastError());
    handle = os::kInvalidFile;
}

void FileImplWin::RaiseError(std::int64_t defaultCode) {
    // Must be read before any other system call overwrites it, so RaiseError has to follow the
    // failed call directly.
    const std::uint32_t error = SystemInfo::LastError();
    throw MakeFileError(name, error, defaultCode);
}

void FileImplWin::Create(const char* fileName, std::uint32_t flags) {
    // A null or empty argument keeps the name set earlier.
    if (fileName != nullptr && *fileName != '\0') name = fileName;
    name = FullPath(name);
    const std::uint32_t access = Access(flags), sharing = Sharing(flags), attributes = Attributes(flags);
    handle = os::OpenFileHandle(name.c_str(), access, sharing, os::kCreateNew, attributes);
    // Whatever made the first attempt fail, usually that the file exists, the second one empties
    // an existing file. Truncation needs write access, so that is added. If this fails too, the
    // error raised is that of the second attempt.
    if (handle == os::kInvalidFile)
        handle = os::OpenFileHandle(name.c_str(), access | os::kGenericWrite, sharing, os::kTruncateExisting,
                                    attributes);
    if (handle == os::kInvalidFile) RaiseError(FileErrorCannotCreate);
}

void FileImplWin::Open(const char* fileName, std::uint32_t flags) {
    name = fileName;
    name = FullPath(name);
    std::uint32_t disposition = os::kOpenExisting;
    // Any flag that implies writing opens with kOpenAlways, which makes a missing file; with
    // FileTruncate the file must already exist. Plain reading opens existing files only.
    if (flags & (FileWrite | FileCreateMissing | FileShareWrite)) {
        disposition = (flags & FileTruncate) ? os::kTruncateExisting : os::kOpenAlways;
    } else if (flags & FileTruncate) {
        // Truncation needs write access, which these flags do not ask for.
        throw MakeFileError(name, kInvalidParameter, FileErrorCannotOpen);
    }
    handle = os::OpenFileHandle(name.c_str(), Access(flags), Sharing(flags), disposition, Attributes(flags));
    if (handle == os::kInvalidFile) RaiseError(FileErrorCannotOpen);
    // Moves to the end once, at opening. Later seeks can still move the position elsewhere.
    if (flags & FileAppend) SeekToEnd();
}

std::uint32_t FileImplWin::Read(void* buffer, std::uint32_t size) {
    std::uint32_t done = 0;
    if (!os::ReadFromFile(handle, buffer, size, &done)) RaiseError(FileErrorCannotRead);
    // Getting fewer bytes than asked for is no error at this level; File::Read checks that when
    // its caller wants an exact count.
    return done;
}

void FileImplWin::Write(const void* buffer, std::uint32_t size) {
    std::uint32_t done = 0;
    if (!os::WriteToFile(handle, buffer, size, &done)) RaiseError(FileErrorCannotWrite);
}

std::uint64_t FileImplWin::Size() {
    std::uint64_t size = 0;
    if (!os::QueryFileSize(handle, &size)) RaiseError(FileErrorCannotRead);
    return size;
}

// A move by 0 from the current position changes nothing and returns where the pointer stands.
std::uint32_t FileImplWin::Tell() { return os::MoveFilePointer(handle, 0, os::SeekOrigin::Current); }

// The OS layer moves by a signed 32-bit distance: positions from 2 GiB up
// cannot be reached and fail rather than wrap to a lower position.
void FileImplWin::Seek(std::uint64_t position) {
    if (position > 0x7FFFFFFFu) throw MakeFileError(name, kInvalidParameter, FileErrorCannotRead);
    if (os::MoveFilePointer(handle, static_cast<std::int32_t>(position), os::SeekOrigin::Begin) ==
        os::kInvalidFilePointer)
        RaiseError(FileErrorCannotRead);
}

void FileImplWin::SeekToEnd() {
    if (os::MoveFilePointer(handle, 0, os::SeekOrigin::End) == os::kInvalidFilePointer)
        RaiseError(FileErrorCannotRead);
}

bool FileImplWin::Flush() { return os::FlushFileHandle(handle); }

bool FileImplWin::SetEnd() { return os::SetFileEndHere(handle); }

void FileImplWin::GetTimes(std::uint32_t& created, std::uint32_t& accessed, std::uint32_t& written) {
    std::uint64_t c = 0, a = 0, w = 0;
    if (!os::QueryFileTimes(handle, &c, &a, &w)) RaiseError(FileErrorCannotRead);
    // The times become whole seconds since 2000, so fractions are lost and a time before 2000 is
    // reported as 0xFFFFFFFE.
    created = FileTimeToSeconds(c);
    accessed = FileTimeToSeconds(a);
    written = FileTimeToSeconds(w);
}

void FileImplWin::SetTimes(std::uint32_t created, std::uint32_t accessed, std::uint32_t written) {
    if (!os::ChangeFileTimes(handle, SecondsToFileTime(created), SecondsToFileTime(accessed),
                             SecondsToFileTime(written)))
        RaiseError(FileErrorCannotRead);
}

// -------------------------------------------------------------------- File

File::~File() { delete impl; }

// The caller passes the code, so the exception tells which kind of operation found no file
// attached.
FileImpl& File::Attached(std::int64_t code) const {
    if (impl == nullptr) throw NamedError(code, name);
    return *impl;
}

void File::Close() {
    if (impl != nullptr && impl->IsOpen()) Discard();
}

// Deleting the object closes its handle. The pointer must be set to null, or the destructor and
// the next Discard would delete it again.
void File::Discard() {
    delete impl;
    impl = nullptr;
}

void File::SetName(const char* text) { name = text; }

const String& File::Name() const {
    if (name.empty()) throw FileException(FileErrorBadName);
    return name;
}

void File::Create(std::uint32_t flags) {
    // Checked before Discard, so a refused creation leaves a file that is already open as it was.
    if ((flags & FileFailIfExists) && IsFile(name)) throw NamedError(FileErrorExists, name);
    Discard();
    impl = new FileImplWin;
    // For a folder only the directory is made; the new object stays attached without its Create
    // being called.
    if (flags & FileFolder)
        CreateFolder(flags);
    else
        impl->Create(name.c_str(), flags);
}

void File::Open(std::uint32_t flags) {
    // The old file is closed before the checks below, so a failed Open does not bring it back. The
    // new object stays attached after a throw, which means that a non-null impl does not prove an
    // open file; Close and Commit ask IsOpen as well.
    Discard();
    impl = new FileImplWin;
    if ((flags & FileMustExist) && !IsFile(name)) throw NamedError(FileErrorNotFound, name);
    if ((flags & FileFailIfExists) && IsFile(name)) throw NamedError(FileErrorExists, name);
    if (name.empty()) throw NamedError(FileErrorCannotOpen, name);
    try {
        // Library exceptions already carry their code and pass unchanged. Other standard
        // exceptions, such as one for lack of memory, become a cannot-open error for this file.
        // The order of the handlers matters because Exception derives from std::exception.
        impl->Open(name.c_str(), flags);
    } catch (const Exception&) {
        throw;
    } catch (const std::exception&) {
        throw NamedError(FileErrorCannotOpen, name);
    }
}

// With FileWithParents every folder on the way is made unless it exists.
// The walk goes over the prefixes of the full path, so it serves drive
// paths, UNC paths (whose server and share are taken as given) and POSIX
// paths alike.
void File::CreateFolder(std::uint32_t flags) {
    if (!(flags & FileWithParents)) {
        if (!os::MakeDirectory(name.c_str()))
            throw NamedError(FileErrorCannotCreate, name, SystemInfo::LastError());
        return;
    }
    const String full = FullPath(name);
    std::vector<String> steps;
    // The search starts behind the root and its separator. For "C:\a\b" the root is 2 long, the
    // search from 3 finds the separator at 4, and the first step is "C:\a".
    for (std::size_t at = full.find_first_of("\\/", RootLength(full) + 1); at != String::npos;
         at = full.find_first_of("\\/", at + 1))
        steps.push_back(full.substr(0, at));
    // The loop finds only prefixes that end before a separator, so the full path is added here. A
    // path that is nothing but a root adds no step.
    if (full.size() > RootLength(full)) steps.push_back(full);
    for (const String& step : steps) {
        if (step.empty() || IsDirectory(step)) continue;
        File folder;
        folder.SetName(step.c_str());
        // Clearing the flag makes the inner call create just this one folder instead of walking
        // the path again. If it throws, the error names the step that failed, and folders made
        // before it remain.
        folder.CreateFolder(flags & ~static_cast<std::uint32_t>(FileWithParents));
    }
}

std::uint32_t File::Read(void* buffer, std::uint32_t size, bool exact) {
    if (impl == nullptr) throw NamedError(FileErrorCannotRead, name);
    std::uint32_t n = 0;
    try {
        n = impl->Read(buffer, size);
    } catch (FileException& failure) {
        // Puts the name as set on this File in place of the full path kept by the implementation;
        // code and system error stay the same.
        failure.SetFileName(name);
        throw FileException(failure);
    }
    // If 10 bytes are asked for and 7 arrive, this throws, but those 7 are already in the buffer
    // and the file position has moved.
    if (exact && n != size) throw NamedError(FileErrorCannotRead, name);
    return n;
}

void File::Write(const void* buffer, std::uint32_t size) {
    FileImpl& attached = Attached(FileErrorCannotWrite);
    try {
        attached.Write(buffer, size);
    } catch (FileException& failure) {
        failure.SetFileName(name);
        throw FileException(failure);
    }
}

void File::Rewind() { Attached(FileErrorCannotRead).Seek(0); }

void File::SeekToEnd() { Attached(FileErrorCannotRead).SeekToEnd(); }

void File::Seek(std::uint64_t position) { Attached(FileErrorCannotRead).Seek(position); }

std::uint32_t File::Tell() { return Attached(FileErrorCannotRead).Tell(); }

std::uint64_t File::Size() { return Attached(FileErrorCannotRead).Size(); }

// Reports a missing implementation as false instead of throwing, unlike the operations above.
bool File::SetEnd() { return impl != nullptr && impl->SetEnd(); }

void File::GetTimes(std::uint32_t& created, std::uint32_t& accessed, std::uint32_t& written) {
    Attached(FileErrorCannotRead).GetTimes(created, accessed, written);
}

void File::SetTimes(std::uint32_t created, std::uint32_t accessed, std::uint32_t written) {
    Attached(FileErrorCannotRead).SetTimes(created, accessed, written);
}

void File::Commit() {
    // An open file is flushed and stays open, with its position untouched.
    if (impl != nullptr && impl->IsOpen()) {
        impl->Flush();
        return;
    }
    try {
        // Otherwise the file is opened by name just for the flush. FileMustExist keeps this from
        // creating a file that is not there.
        Open(FileMustExist | FileWrite | FileRead);
        impl->Flush();
    } catch (const std::exception&) {
        // Committing is best effort.
    }
    // Placed after the handler so that the object left attached by a failed Open is dropped too.
    Discard();
}

bool File::Wipe() {
    try {
        Open(FileRead | FileWrite);
        std::uint64_t size = Size();
        if (size != 0) {
            // The zero block is no larger than the file, so a small file does not cost a full
            // block of memory.
            const std::uint32_t block = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kWipeBlockSize));
            const std::vector<char> zeros(block, '\0');
            while (size > 0) {
                // The last part covers only what is left, so the zeros do not extend the file.
                // Were the block 4096, 10000 bytes would go out as 4096, 4096 and 1808.
                const std::uint32_t part = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, block));
                Write(zeros.data(), part);
                size -= part;
            }
        }
        // SetEnd cuts the file at the current position, which is the old end after the writes.
        // Without the rewind the file would keep its length.
        Rewind();
        impl->SetEnd();
        Discard();
        return true;
    } catch (const FileException& failure) {
        if (failure.SystemError() == 2) return false;
        throw;
    }
}

// ------------------------------------------------------------- SeqReadFile

SeqReadFile::SeqReadFile(std::uint32_t size, bool skipBlank) : bufferSize(size), skipBlankLines(skipBlank) {
    // With size 0, the bufferSize - 1 in ReadLine would wrap to a huge count. One byte is kept for
    // the terminator, so a buffer of n bytes returns at most n - 1 characters per call.
    if (bufferSize == 0) throw Exception(1000, EmptyString());
    buffer = new char[bufferSize];
}

SeqReadFile::~SeqReadFile() { delete[] buffer; }

void SeqReadFile::Close() {
    // ReadLine returns null from here on, since nothing allocates the buffer again. The null
    // pointer also makes the destructor's delete harmless.
    delete[] buffer;
    buffer = nullptr;
}

void SeqReadFile::OpenForReading(const char* fileName) {
    if (fileName != nullptr && *fileName != '\0') name = fileName;
    Open(FileMustExist | FileShareRead | FileRead);
}

// A CR is taken as CR LF only when an LF follows it: a lone CR ends its line
// without swallowing the next line's first byte. A CR that is the last byte
// read is followed by one more byte read from the file.
char* SeqReadFile::ReadLine() {
    // The returned text lies in the object's own buffer, so it is valid only until the next call,
    // Close or destruction.
    if (buffer == nullptr) return nullptr;
    // The block read below usually runs past the end of the line, so the start is remembered to
    // work out where the next line begins.
    const std::uint32_t pos = Tell();
    const std::uint32_t n = Read(buffer, bufferSize - 1, false);
    if (n == 0) return nullptr;
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    const char* found = std::find_if(buffer, buffer + n, isLineEnd);
    if (found != buffer + n) {
        const std::uint32_t k = static_cast<std::uint32_t>(found - buffer);
        std::uint32_t skip = 1;
        const bool crLastRead = !skipBlankLines && buffer[k] == '\r' && k + 1 == n;
        // With blank lines skipped, the whole run of line ends inside the block counts as one: for
        // "ab", three LFs and "cd", k is 2 and skip becomes 3, so the next read starts at 5.
        if (skipBlankLines) {
            while (k + skip < n && isLineEnd(buffer[k + skip])) ++skip;
        } else if (buffer[k] == '\r' && k + 1 < n && buffer[k + 1] == '\n') {
            skip = 2;
        }
        buffer[k] = '\0';
        // From position 0, "ab" CR LF "cd" gives k 2 and skip 2, and the next line starts at 4.
        Seek(static_cast<std::uint64_t>(pos) + k + skip);
        char next = '\0';
        // If the extra byte is an LF, it belongs to this line end and the position stays behind
        // it. Any other byte starts the next line, so the position goes back by one.
        if (crLastRead && Read(&next, 1, false) == 1 && next != '\n')
            Seek(static_cast<std::uint64_t>(pos) + k + skip);
    } else {
        // No line end in the block: either the last line of the file or a piece of a longer one.
        // With a buffer of 81, a line of 200 characters comes back as 80, 80 and 40.
        buffer[n] = '\0';
    }
    // Counts returned pieces, so a line longer than the buffer raises it more than once.
    ++lineNumber;
    return buffer;
}

}  // namespace mvb
