#include "base/os/file.h"

#include <windows.h>

namespace mvb::os {

namespace {

HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FILETIME ToFileTime(std::uint64_t ticks) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

std::uint64_t FromFileTime(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

FileHandle OpenFileHandle(const char* path, std::uint32_t access, std::uint32_t sharing,
                          std::uint32_t disposition, std::uint32_t attributes) {
    HANDLE handle = CreateFileA(path, access, sharing, nullptr, disposition, attributes, nullptr);
    return reinterpret_cast<FileHandle>(handle);
}

bool CloseFileHandle(FileHandle file) { return CloseHandle(ToHandle(file)) != 0; }

bool ReadFromFile(FileHandle file, void* buffer, std::uint32_t size, std::uint32_t* done) {
    DWORD count = 0;
    const BOOL ok = ReadFile(ToHandle(file), buffer, size, &count, nullptr);
    *done = count;
    return ok != 0;
}

bool WriteToFile(FileHandle file, const void* buffer, std::uint32_t size, std::uint32_t* done) {
    DWORD count = 0;
    const BOOL ok = WriteFile(ToHandle(file), buffer, size, &count, nullptr);
    *done = count;
    return ok != 0;
}

std::uint32_t MoveFilePointer(FileHandle file, std::int32_t distance, SeekOrigin origin) {
    return SetFilePointer(ToHandle(file), distance, nullptr, static_cast<DWORD>(origin));
}

bool QueryFileSize(FileHandle file, std::uint64_t* size) {
    LARGE_INTEGER value;
    if (!GetFileSizeEx(ToHandle(file), &value)) return false;
    *size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool FlushFileHandle(FileHandle file) { return FlushFileBuffers(ToHandle(file)) != 0; }

bool SetFileEndHere(FileHandle file) { return SetEndOfFile(ToHandle(file)) != 0; }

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

}  // namespace mvb::os
