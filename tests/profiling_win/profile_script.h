// Scripts of private-profile calls, run the same way through the system's
// calls and through the base library's engine, so that their results and
// the files they leave can be compared byte for byte.
//
// A script is a list of cases. Each case starts with "case <name>", then
// "file <hex bytes>" (or "nofile") gives the file it starts from, then one
// call per line:
//   gs <section> <key> <default> <size>   ProfileGetString
//   gi <section> <key> <default>          ProfileGetInt
//   gsec <section> <size>                 ProfileGetSection
//   ws <section> <key> <value>            ProfileWriteString
//   wsec <section> <lines>                ProfileWriteSection
// A text argument is "~" for a null pointer or "=" and the text with bytes
// outside the printable range, "%", "~" and blanks written as %XX.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvb_test {

// "~" or "=" and the escaped bytes.
std::string ScriptArg(const char* text);
std::string ScriptArg(const std::string& bytes);
std::string Hex(const std::string& bytes);
std::string Unhex(const std::string& hex);

// The five calls a script uses: the platform's (base/os/profile.h) or the
// engine's (base/private_profile.h).
struct ProfileCalls {
    std::uint32_t (*getString)(const char*, const char*, const char*, char*, std::uint32_t, const char*);
    std::uint32_t (*getInt)(const char*, const char*, std::int32_t, const char*);
    std::uint32_t (*getSection)(const char*, char*, std::uint32_t, const char*);
    bool (*writeString)(const char*, const char*, const char*, const char*);
    bool (*writeSection)(const char*, const char*, const char*);
};
extern const ProfileCalls kPlatformCalls;
extern const ProfileCalls kEngineCalls;

// Runs every case through `calls` with its file in `dir` and gives one line
// per call ("<call> <result> <hex of the buffer up to its terminating
// NULs>") and, at the end of a case, "file <hex>".
std::string RunProfileScript(const std::string& script, const std::string& dir, const ProfileCalls& calls);

// The output of RunProfileScript split into cases: name and lines.
struct ScriptCase {
    std::string name;
    std::vector<std::string> lines;
};
std::vector<ScriptCase> SplitCases(const std::string& text);

}  // namespace mvb_test
