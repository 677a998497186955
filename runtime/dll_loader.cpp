#include "runtime/dll_loader.h"

namespace mvb {

struct DllLoader::Impl {
    os::LibraryHandle handle = nullptr;
};

DllLoader::DllLoader() : impl(std::make_unique<Impl>()) {}

DllLoader::~DllLoader() { Unload(); }

bool DllLoader::Load(const char* name, bool withDllExtension) {
    Unload();
    path = name != nullptr ? name : "";
    if (withDllExtension) path = ReplaceExtension(path, "dll");
    impl->handle = os::OpenLibrary(path.c_str());
    return impl->handle != nullptr;
}

bool DllLoader::IsLoaded() const { return impl->handle != nullptr; }

void DllLoader::Unload() {
    if (impl->handle == nullptr) return;
    os::CloseLibrary(impl->handle);
    impl->handle = nullptr;
}

DllLoader::Entry DllLoader::EntryByName(const char* name) const {
    return os::LibraryEntry(impl->handle, name);
}

DllLoader::Entry DllLoader::EntryByOrdinal(std::uint32_t ordinal) const {
    return os::LibraryEntryByOrdinal(impl->handle, static_cast<std::uint16_t>(ordinal & 0xFFFFu));
}

std::string ReplaceExtension(std::string path, const char* extension) {
    const auto dot = path.rfind('.');
    if (dot != std::string::npos) {
        const auto separator = path.find_last_of("\\/");
        if (separator == std::string::npos || separator < dot) path.erase(dot);
    }
    const std::string ext = extension != nullptr ? extension : "";
    if (ext.empty() || ext[0] != '.') path += '.';
    return path + ext;
}

}  // namespace mvb
