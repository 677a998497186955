// Test access to the simulated runtime: its probe face, reached the way
// the runtime binding reaches the runtime (by bare library name through
// the standard search), and a way to make the runtime reachable while a
// test program runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/os/dynlib.h"
#include "sim/probe.h"

namespace tzsim_test {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text);

class Probe {
public:
    // Opens the library by name, e.g. "TzWin64.dll"; IsOpen() tells whether
    // it was found. Takes a reference on the library until Close.
    explicit Probe(const char* library);
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    ~Probe();

    bool IsOpen() const { return reset != nullptr; }
    void Close();
    mvb::os::LibraryHandle Library() const { return library; }

    void Reset() const { reset(); }
    void SetResult(std::uint32_t entry, std::uint32_t call, std::uint32_t result) const {
        setResult(entry, call, result);
    }
    void SetOutput(std::uint32_t entry, std::uint32_t call, std::uint32_t arg, const Bytes& bytes) const;
    void SetOutputText(std::uint32_t entry, std::uint32_t call, std::uint32_t arg, std::uint32_t offset,
                       const std::string& text) const;
    std::uint32_t CallCount(std::uint32_t entry) const { return callCount(entry); }
    std::optional<std::uint64_t> Argument(std::uint32_t entry, std::uint32_t call, std::uint32_t arg) const;
    // All arguments of one call, in order (empty when there is no such call).
    std::vector<std::uint64_t> Arguments(std::uint32_t entry, std::uint32_t call) const;
    std::optional<Bytes> Input(std::uint32_t entry, std::uint32_t call, std::uint32_t arg) const;

private:
    mvb::os::LibraryHandle library = nullptr;
    TzSimResetFn reset = nullptr;
    TzSimSetResultFn setResult = nullptr;
    TzSimSetOutputFn setOutput = nullptr;
    TzSimSetOutputTextFn setOutputText = nullptr;
    TzSimCallCountFn callCount = nullptr;
    TzSimArgumentFn argument = nullptr;
    TzSimInputFn input = nullptr;
};

// The folders of the simulated runtime builds.
std::string SimFolder();      // TzWin64.dll and TzExt64.dll
std::string SimNo72Folder();  // TzWin64.dll without ordinal 72

// Copies `file` from `folder` into the folder named by the environment
// variable TZSIM_SEARCH_DIR, which the test's search path names (empty
// when the program starts). True on success.
bool MakeReachable(const std::string& folder, const char* file);
// Empties that folder; a program calls it before its first load, since a
// former run may have left the runtime there.
bool ClearReachable();

}  // namespace tzsim_test
