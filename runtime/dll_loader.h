// mvb::DllLoader: the owner of one dynamically loaded library.
//
// Load takes one reference on a library (by name with the standard search,
// or by path), the entries are looked up by name or ordinal, and Unload or
// the destructor gives the reference back exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/os/dynlib.h"

namespace mvb {

class DllLoader {
public:
    using Entry = os::EntryPoint;

    DllLoader();
    DllLoader(const DllLoader&) = delete;
    DllLoader& operator=(const DllLoader&) = delete;
    ~DllLoader();

    // Remembers the name in Path(), with its extension replaced by "dll"
    // when withDllExtension is set, and loads it. A library already held
    // is freed first. False (and nothing held) when it cannot be loaded.
    bool Load(const char* name, bool withDllExtension);
    bool IsLoaded() const;
    // Frees the library if one is held; otherwise nothing.
    void Unload();
    // Null when nothing is held or the library has no such entry.
    Entry EntryByName(const char* name) const;
    // The ordinal is taken as its low 16 bits.
    Entry EntryByOrdinal(std::uint32_t ordinal) const;
    // The name or path given to the last Load, after the extension step.
    const std::string& Path() const { return path; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string path;
};

// The extension step of Load: drops the extension of the last path
// component (a dot inside a directory name is kept) and appends the given
// one, with a '.' put in front unless it starts with one.
std::string ReplaceExtension(std::string path, const char* extension);

}  // namespace mvb
