/*
 * Turns each call line of a script into one call through a table of function pointers and writes
 * the line back with the result, so that two tables can run the same script and their outputs be
 * compared. Arguments travel as escaped words, decoded just before the call. The calls of a case
 * share the current file path: a "case" line sets it, "file" fills the file, and the next "case"
 * or the end of the script reports what is left there. SplitCases cuts that output up again.
 */
#include "profile_script.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "base/os/profile.h"
#include "base/private_profile.h"

namespace mvb_test {

namespace {

const char kDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::runtime_error(std::string("bad hex digit ") + c);
}

// A decoded argument: null or the bytes.
struct Arg {
    bool null = true;
    std::string bytes;
    const char* get() const { return null ? nullptr : bytes.c_str(); }
};

Arg ParseArg(const std::string& token) {
    Arg arg;
    if (token == "~") return arg;
    if (token.empty() || token[0] != '=') throw std::runtime_error("bad argument " + token);
    arg.null = false;
    for (std::size_t i = 1; i < token.size(); ++i) {
        // "%20" becomes one blank, and the index then skips its two digits. A "%" with fewer than
        // two characters after it is kept as it stands.
        if (token[i] == '%' && i + 2 < token.size()) {
            arg.bytes += static_cast<char>(HexValue(token[i + 1]) * 16 + HexValue(token[i + 2]));
            i += 2;
        } else {
            arg.bytes += token[i];
        }
    }
    return arg;
}

std::string ReadFile(const std::string& path, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    // Opening the stream tells a missing file from an empty one; both give back no bytes.
    exists = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result and the buffer of a call that fills one, up to the two NULs
// after the result (or the end of the buffer).
std::string BufferLine(const std::string& call, std::uint32_t result, const std::vector<char>& buffer) {
    // A result of 3 in a 10-byte buffer shows 5 bytes, so the byte after the NUL is compared too.
    // The cap keeps a result larger than the buffer from reading past its end.
    std::size_t shown = std::min<std::size_t>(buffer.size(), std::size_t(result) + 2);
    return call + " " + std::to_string(result) + " " + Hex(std::string(buffer.data(), shown));
}

}  // namespace

const ProfileCalls kPlatformCalls = {mvb::os::ProfileGetString, mvb::os::ProfileGetInt, mvb::os::ProfileGetSection,
                                     mvb::os::ProfileWriteString, mvb::os::ProfileWriteSection};
const ProfileCalls kEngineCalls = {mvb::IniGetString, mvb::IniGetInt, mvb::IniGetSection, mvb::IniWriteString,
                                   mvb::IniWriteSection};

std::string Unhex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1]));
    return bytes;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    // Unsigned bytes keep both indexes within the digits: 0xEF gives 14 and then 15, where a
    // negative char would shift to a negative index.
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

std::string ScriptArg(const char* text) { return text ? ScriptArg(std::string(text)) : "~"; }

std::string ScriptArg(const std::string& bytes) {
    std::string token = "=";
    for (unsigned char b : bytes) {
        // Blanks are escaped so that an argument stays one word when the line is split: "a b%"
        // becomes "=a%20b%25".
        if (b > ' ' && b < 0x7F && b != '%' && b != '~') {
            token += static_cast<char>(b);
        } else {
            token += '%';
            token += kDigits[b >> 4];
            token += kDigits[b & 15];
        }
    }
    return token;
}

std::string RunProfileScript(const std::string& script, const std::string& dir, const ProfileCalls& calls) {
    std::istringstream lines(script);
    std::ostringstream out;
    std::string line, path;
    int index = 0;
    auto finish = [&] {
        if (path.empty()) return;
        bool exists = false;
        std::string bytes = ReadFile(path, exists);
        out << (exists ? "file " + Hex(bytes) : std::string("nofile")) << "\n";
    };
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string call;
        if (!(words >> call)) continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        auto need = [&](std::size_t n) {
            if (args.size() != n) throw std::runtime_error("wrong argument count: " + line);
        };
        if (call == "case") {
            need(1);
            finish();
            // The file is named by its number, so equal case names do not share one. finish must
            // run before path changes, and the removal clears a file left by an earlier run, which
            // "nofile" relies on.
            path = dir + "/case" + std::to_string(++index) + ".ini";
            std::remove(path.c_str());
            out << "case " << args[0] << "\n";
        } else if (call == "file") {
            // The temporary stream is closed at the end of this statement, so the bytes are
            // written before the next call opens the file. An empty file has no hex word, hence
            // the check for missing arguments.
            std::ofstream(path, std::ios::binary) << Unhex(args.empty() ? "" : args[0]);
        } else if (call == "nofile") {
        } else if (call == "gs") {
            need(4);
            Arg s = ParseArg(args[0]), k = ParseArg(args[1]), d = ParseArg(args[2]);
            // The '#' filling shows which bytes the call left alone.
            std::vector<char> buffer(std::stoul(args[3]), '#');
            std::uint32_t r = calls.getString(s.get(), k.get(), d.get(), buffer.data(),
                                                        static_cast<std::uint32_t>(buffer.size()), path.c_str());
            out << BufferLine(line, r, buffer) << "\n";
        } else if (call == "gi") {
            need(3);
            Arg s = ParseArg(args[0]), k = ParseArg(args[1]);
            out << line << " " << calls.getInt(s.get(), k.get(), std::stoi(args[2]), path.c_str())
                << "\n";
        } else if (call == "gsec") {
            need(2);
            Arg s = ParseArg(args[0]);
            std::vector<char> buffer(std::stoul(args[1]), '#');
            std::uint32_t r = calls.getSection(s.get(), buffer.data(),
                                                         static_cast<std::uint32_t>(buffer.size()), path.c_str());
            out << BufferLine(line, r, buffer) << "\n";
        } else if (call == "ws") {
            need(3);
            Arg s = ParseArg(args[0]), k = ParseArg(args[1]), v = ParseArg(args[2]);
            out << line << " " << calls.writeString(s.get(), k.get(), v.get(), path.c_str()) << "\n";
        } else if (call == "wsec") {
            need(2);
            Arg s = ParseArg(args[0]), l = ParseArg(args[1]);
            // The list ends with an empty line: two NULs after the last one.
            std::string list = l.bytes + std::string(2, '\0');
            // A null list must stay null: list holds at least two NULs and would pass as an empty
            // one.
            out << line << " " << calls.writeSection(s.get(), l.null ? nullptr : list.c_str(), path.c_str())
                << "\n";
        } else {
            throw std::runtime_error("unknown call: " + line);
        }
    }
    // No "case" line follows the last case, so its file is reported here.
    finish();
    return out.str();
}

// Lines ahead of the first "case" line belong to no case and are dropped.
std::vector<ScriptCase> SplitCases(const std::string& text) {
    std::vector<ScriptCase> cases;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // text-mode output of Windows
        if (line.rfind("case ", 0) == 0)
            cases.push_back({line.substr(5), {}});
        else if (!cases.empty())
            cases.back().lines.push_back(line);
    }
    return cases;
}

}  // namespace mvb_test
