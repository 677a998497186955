// System services of the process and the calling thread.
#pragma once

#include <cstdint>

namespace mvb::os {

// True when the process's file functions use the ANSI code page. POSIX has
// no OEM switch: file names are always taken as ANSI.
bool FileApisAnsi();

// The calling thread's last system error as a Windows error number
// (GetLastError on Windows, errno through WindowsErrorFromErrno on POSIX).
std::uint32_t LastError();

// The Windows error number for a POSIX errno value:
//   0 -> 0 (success)
//   EPERM, EACCES, EISDIR -> 5 (access denied)
//   ENOENT -> 2, ENOTDIR -> 3, EMFILE, ENFILE -> 4, EBADF -> 6, ENOMEM -> 8,
//   EXDEV -> 17, EROFS -> 19, EIO -> 30, ETXTBSY -> 32, ENOSYS -> 50,
//   EINVAL -> 87, ENOSPC -> 112, ENOTEMPTY -> 145, EBUSY -> 170,
//   EEXIST -> 183, ENAMETOOLONG -> 206, EFBIG -> 223, ELOOP -> 1921
//   any other value -> 31 (a device attached to the system is not functioning)
std::uint32_t WindowsErrorFromErrno(int errnoValue);

}  // namespace mvb::os
