// Reading a key file. A key file is user input: every line is checked, and
// the first mistake refuses the whole file with a message naming the file,
// the line and what was expected there, rather than simulating a machine
// the author did not mean.
#include "sim/key_file.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "sim/key_file/reader.h"

namespace tzsim {

using namespace reader;

namespace {

// The sections of the file in order, every line checked for its form.
std::vector<Section> ReadSections(const std::string& bytes) {
    std::vector<Section> sections;
    std::unordered_map<std::string, int> titles;  // the line of each
    std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte-order mark
    for (int line = 1; at < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string text = bytes.substr(at, end - at);
        at = end + 1;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        text = Trim(text);
        if (text.empty() || text[0] == ';' || text[0] == '#') continue;
        if (text[0] == '[') {
            if (text.back() != ']') throw BadKeyFile(line, "expected ] at the end of " + Shown(text));
            std::string title = Trim(text.substr(1, text.size() - 2));
            // "[Port  USB ]" is the port "USB": one blank after the kind.
            const std::size_t blank = title.find_first_of(" \t");
            if (blank != std::string::npos) title = title.substr(0, blank) + " " + Trim(title.substr(blank));
            const auto [other, added] = titles.emplace(title, line);
            if (!added)
                throw BadKeyFile(line, "[" + Escaped(title) + "]: section given twice (first on line " +
                                           std::to_string(other->second) + ")");
            sections.emplace_back(title, line);
            continue;
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || Trim(text.substr(0, equals)).empty())
            throw BadKeyFile(line, "expected [section], name=value or a comment, not " + Shown(text));
        const std::string name = Trim(text.substr(0, equals));
        if (sections.empty())
            throw BadKeyFile(line, Escaped(name) + ": expected a [section] before the first value");
        sections.back().Add(name, Trim(text.substr(equals + 1)), line);
    }
    return sections;
}

// Ports and servers share one name space (TzbOpen2 takes either name), and
// every box names a port of the file; the index of each box's port is kept.
void Link(const std::vector<Section>& sections, KeySet& keys, const Index& index) {
    std::size_t box = 0;
    for (const Section& s : sections) {
        if (StartsWith(s.Title(), "Server ")) {
            if (index.portNames.count(s.Title().substr(7)) != 0)
                throw BadKeyFile(s.Line(), s.Head() + "a port of that name exists already; expected a name of its own");
            continue;
        }
        if (!StartsWith(s.Title(), "Box ")) continue;
        KeyBox& b = keys.boxes[box++];
        const auto found = index.portNames.find(b.port);
        if (found == index.portNames.end())
            s.Fail("Port", "expected the name of a [Port " + Escaped(b.port) + "] section, not " + Shown(b.port));
        KeyPort& port = keys.ports[found->second];
        if (port.boxes.size() == kMaxList)
            s.Fail("Port", "expected at most " + std::to_string(kMaxList) + " boxes on a port");
        b.portIndex = found->second;
        port.boxes.push_back(box - 1);
    }
}

// The name of a section is a text the callers read: UTF-8 they can take,
// at most `max` bytes (`what` names it in the message).
void CheckName(const Section& s, const std::string& name, std::size_t max, const char* what) {
    if (const char* problem = TextProblem(name)) {
        const std::string p = problem;
        throw BadKeyFile(s.Line(), s.Head() + (p == "NUL"      ? "expected a name without NUL"
                                               : p == "U+FFFF" ? "expected modified UTF-8 (a character past U+FFFF as its surrogate pair), not " +
                                                                     Shown(name)
                                                               : std::string("expected a name in UTF-8")));
    }
    if (name.size() > max)
        throw BadKeyFile(s.Line(), s.Head() + "expected " + what + " of at most " + std::to_string(max) +
                                       " bytes, not " + std::to_string(name.size()));
}

// The bytes of the file at `path`, or false with `error` naming the file
// and the reason. Only a regular file of at most kMaxFileBytes is read: a
// folder, a device or a pipe is refused before it is opened (a pipe would
// block, a device might never end), and the reading stops past the limit
// should the file grow meanwhile.
bool ReadFile(const std::string& path, std::string& bytes, std::string& error) {
    namespace fs = std::filesystem;
    const std::string cannot = path + ": cannot be read (";
    std::error_code failed;
    const fs::file_status status = fs::status(path, failed);
    if (!fs::exists(status)) {
        error = cannot + "expected a key file there)";
        return false;
    }
    if (fs::is_directory(status)) {
        error = cannot + "a folder, not a key file)";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = cannot + "not a regular file)";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, failed);
    const std::string tooLarge = cannot + "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB)";
    if (!failed && size > kMaxFileBytes) {
        error = tooLarge;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = cannot + "it cannot be opened)";
        return false;
    }
    bytes.reserve(failed ? 0 : static_cast<std::size_t>(size));
    char chunk[1 << 16];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        if (bytes.size() + static_cast<std::size_t>(file.gcount()) > kMaxFileBytes) {
            error = tooLarge;
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        error = cannot + "a read error)";
        return false;
    }
    return true;
}

}  // namespace

bool LoadKeyFile(const std::string& path, KeySet& keys, std::string& error) {
    keys = KeySet();
    // Nothing is thrown out of here: the reader runs inside the exports of
    // the simulated runtime.
    try {
        std::string bytes;
        if (!ReadFile(path, bytes, error)) return false;
        const std::vector<Section> sections = ReadSections(bytes);
        bytes = std::string();
        Index index;
        const Section* faults = nullptr;
        for (const Section& s : sections) {
            const std::string& title = s.Title();
            if (title == "Faults") {
                faults = &s;
            } else if (title == "Runtime") {
                ReadRuntime(s, keys);
            } else if (StartsWith(title, "Port ")) {
                CheckName(s, title.substr(5), kMaxPortName, "a port name");
                ReadPort(s, title.substr(5), keys, index);
            } else if (StartsWith(title, "Box ")) {
                CheckName(s, title.substr(4), std::string::npos, "a box name");
                ReadBox(s, title.substr(4), keys, index);
            } else if (StartsWith(title, "Server ")) {
                CheckName(s, title.substr(7), kMaxText, "a server name");
                ReadServer(s, title.substr(7), keys);
            } else {
                throw BadKeyFile(s.Line(), s.Head() + "unknown section; expected [Runtime], [Port <name>], "
                                                      "[Box <name>], [Server <name>] or [Faults]");
            }
        }
        Link(sections, keys, index);
        if (faults != nullptr) ReadFaults(*faults, keys);
        return true;
    } catch (const BadKeyFile& e) {
        error = path + ":" + std::to_string(e.line) + ": " + e.what();
    } catch (const std::bad_alloc&) {
        error = path + ": cannot be read (out of memory)";
    } catch (const std::exception& e) {
        error = path + ": cannot be read (" + Escaped(e.what()) + ")";
    } catch (...) {
        error = path + ": cannot be read";
    }
    keys = KeySet();
    return false;
}

}  // namespace tzsim
