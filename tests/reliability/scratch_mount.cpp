/*
 * Gives a test a tmpfs of its own on Linux: the constructor mounts it on a fresh folder or records
 * in `why` what stopped it, and the destructor undoes as much as was done. SetReadOnly and Fill
 * act on that mount, so a test checks Available() first. On other systems the constructor only
 * records a reason, and SetReadOnly reports failure.
 */
#include "scratch_mount.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace mvb_test {

#if defined(__linux__)

namespace {
std::string Options(unsigned bytes) { return "size=" + std::to_string(bytes) + ",mode=0755"; }
}  // namespace

ScratchMount::ScratchMount(unsigned bytes) : size(bytes) {
    if (geteuid() != 0) {
        why = "mounting a small tmpfs needs root";
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "mvb-mount-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        why = std::string("no scratch folder: ") + std::strerror(errno);
        return;
    }
    // Kept before the mount is tried, so the destructor removes the folder even when mounting
    // fails.
    dir = pattern;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, Options(bytes).c_str()) != 0) {
        why = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
        return;
    }
    mounted = true;
}

ScratchMount::~ScratchMount() {
    if (mounted) umount2(dir.c_str(), MNT_DETACH);
    if (!dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove(dir, ignored);
    }
}

bool ScratchMount::SetReadOnly(bool readOnly) {
    // The remount passes the size again, so the limit stays as first mounted.
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return mount("tmpfs", dir.c_str(), "tmpfs", flags, Options(size).c_str()) == 0;
}

std::string ScratchMount::Fill() {
    const std::string name = Path("filler");
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return name;
    char block[512];
    std::memset(block, 'f', sizeof block);
    // A failed or short write halves the chunk, 512, 256 and so on down to 1, so the last free
    // bytes are taken too.
    for (std::size_t chunk = sizeof block; chunk > 0; chunk /= 2) {
        while (write(fd, block, chunk) == static_cast<ssize_t>(chunk)) {
        }
    }
    close(fd);
    return name;
}

#else

ScratchMount::ScratchMount(unsigned bytes) : why("small file systems are made only on Linux"), size(bytes) {}
ScratchMount::~ScratchMount() = default;
bool ScratchMount::SetReadOnly(bool) { return false; }
std::string ScratchMount::Fill() { return std::string(); }

#endif

}  // namespace mvb_test
