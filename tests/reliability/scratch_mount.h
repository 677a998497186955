// Small file systems for the file-fault tests: a tmpfs of a few KiB that a
// test can fill to the last byte or remount read-only. Linux and root only;
// Available() says why not otherwise, and the tests skip with that message.
#pragma once

#include <string>

namespace mvb_test {

class ScratchMount {
public:
    // Mounts a tmpfs of `bytes` bytes on a fresh folder in the system's
    // temporary folder.
    explicit ScratchMount(unsigned bytes);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Available() const { return why.empty(); }
    const std::string& WhyNot() const { return why; }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Remounts the file system read-only or writable again; false on failure.
    bool SetReadOnly(bool readOnly);
    // Fills the file system with one file until a write fails; returns its name.
    std::string Fill();

private:
    std::string dir;
    std::string why;
    bool mounted = false;
    unsigned size;
};

}  // namespace mvb_test
