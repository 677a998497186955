#include "tests/sim/sim_support.h"

#include <cstdlib>
#include <filesystem>

namespace tzsim_test {

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

namespace {
template <typename Fn>
Fn Lookup(mvb::os::LibraryHandle library, const char* name) {
    return reinterpret_cast<Fn>(mvb::os::LibraryEntry(library, name));
}
}  // namespace

Probe::Probe(const char* name) : library(mvb::os::OpenLibrary(name)) {
    if (library == nullptr) return;
    setResult = Lookup<TzSimSetResultFn>(library, "TzSimSetResult");
    setOutput = Lookup<TzSimSetOutputFn>(library, "TzSimSetOutput");
    setOutputText = Lookup<TzSimSetOutputTextFn>(library, "TzSimSetOutputText");
    callCount = Lookup<TzSimCallCountFn>(library, "TzSimCallCount");
    argument = Lookup<TzSimArgumentFn>(library, "TzSimArgument");
    input = Lookup<TzSimInputFn>(library, "TzSimInput");
    if (setResult && setOutput && setOutputText && callCount && argument && input)
        reset = Lookup<TzSimResetFn>(library, "TzSimReset");
}

Probe::~Probe() { Close(); }

void Probe::Close() {
    mvb::os::CloseLibrary(library);
    library = nullptr;
    reset = nullptr;
}

void Probe::SetOutput(std::uint32_t entry, std::uint32_t call, std::uint32_t arg, const Bytes& bytes) const {
    setOutput(entry, call, arg, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void Probe::SetOutputText(std::uint32_t entry, std::uint32_t call, std::uint32_t arg, std::uint32_t offset,
                          const std::string& text) const {
    setOutputText(entry, call, arg, offset, reinterpret_cast<const std::uint8_t*>(text.data()),
                  static_cast<std::uint32_t>(text.size()));
}

std::optional<std::uint64_t> Probe::Argument(std::uint32_t entry, std::uint32_t call, std::uint32_t arg) const {
    std::uint64_t value = 0;
    if (argument(entry, call, arg, &value) == 0) return std::nullopt;
    return value;
}

std::vector<std::uint64_t> Probe::Arguments(std::uint32_t entry, std::uint32_t call) const {
    std::vector<std::uint64_t> values;
    for (std::uint32_t arg = 0; auto value = Argument(entry, call, arg); ++arg) values.push_back(*value);
    return values;
}

std::optional<Bytes> Probe::Input(std::uint32_t entry, std::uint32_t call, std::uint32_t arg) const {
    const std::int32_t size = input(entry, call, arg, nullptr, 0);
    if (size < 0) return std::nullopt;
    Bytes copy(static_cast<std::size_t>(size));
    input(entry, call, arg, copy.data(), static_cast<std::uint32_t>(copy.size()));
    return copy;
}

std::string SimFolder() { return TZSIM_TEST_DIR; }
std::string SimNo72Folder() { return TZSIM_TEST_NO72_DIR; }

namespace {
std::filesystem::path SearchFolder() {
    const char* folder = std::getenv("TZSIM_SEARCH_DIR");
    return folder != nullptr ? folder : "";
}
}  // namespace

bool MakeReachable(const std::string& folder, const char* file) {
    namespace fs = std::filesystem;
    const fs::path target = SearchFolder();
    if (target.empty()) return false;
    std::error_code error;
    fs::copy_file(fs::path(folder) / file, target / file, fs::copy_options::overwrite_existing, error);
    return !error;
}

bool ClearReachable() {
    namespace fs = std::filesystem;
    const fs::path target = SearchFolder();
    if (target.empty()) return false;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(target, error)) fs::remove_all(item.path(), error);
    return !error;
}

}  // namespace tzsim_test
