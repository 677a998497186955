/*
 * Translates errno values into Windows error numbers by a linear search of a fixed table; several
 * values share a number, so the mapping cannot be reversed.
 */
#include <cerrno>

#include "base/os/system.h"

namespace mvb::os {

std::uint32_t WindowsErrorFromErrno(int errnoValue) {
    struct Pair {
        int errnoValue;
        std::uint32_t windowsError;
    };
    static constexpr Pair kTable[] = {
        {0, 0},          {EPERM, 5},    {EACCES, 5},   {EISDIR, 5},        {ENOENT, 2},
        {ENOTDIR, 3},    {EMFILE, 4},   {ENFILE, 4},   {EBADF, 6},         {ENOMEM, 8},
        {EXDEV, 17},     {EROFS, 19},   {EIO, 30},     {ETXTBSY, 32},      {ENOSYS, 50},
        {EINVAL, 87},    {ENOSPC, 112}, {ENOTEMPTY, 145}, {EBUSY, 170},   {EEXIST, 183},
        {ENAMETOOLONG, 206}, {EFBIG, 223}, {ELOOP, 1921},
    };
    for (const Pair& pair : kTable)
        if (pair.errnoValue == errnoValue) return pair.windowsError;
    // An unlisted errno still gives a nonzero number, so it cannot pass for success.
    return 31;
}

}  // namespace mvb::os
