// The base-library services the configuration store uses.
#include "profiling/base_link.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/exception.h"
#include "base/file.h"
#include "base/os/codepage.h"
#include "base/path.h"
#include "base/sysinfo.h"
#include "base/utf8.h"

namespace mvb {

namespace {
// Reads and writes go in parts that fit the 32-bit counts of the file calls.
const std::size_t MaxPart = std::size_t(1) << 30;
}  // namespace

const unsigned char* AnsiUpperTable() {
    static const struct Table {
        unsigned char map[256];
        Table() {
            char bytes[256];
            for (unsigned i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
            os::UpperCaseAnsi(bytes + 1, 255);
            for (unsigned i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(bytes[i]);
        }
    } table;
    return table.map;
}

void AnsiUpper(String& text) {
    const unsigned char* map = AnsiUpperTable();
    for (char& c : text) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
}

String AnsiFromUtf8(const char* bytes, std::size_t count) {
    return FromUtf8<String>(Utf8(bytes, count));
}

String AnsiFromUtf16Le(const unsigned char* bytes, std::size_t units) {
    std::vector<WideChar> wide(units);
    for (std::size_t i = 0; i < units; ++i)
        wide[i] = static_cast<WideChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return FromWide(wide.data(), units);
}

void ThrowBadData(const String& name, const String& text) { throw Exception(1142, name, text); }

void ThrowNoFileName() { throw FileException(1016); }

void ThrowNoCipher(const String& name) {
    throw Exception(1000, "secure value %1 cannot be stored or read without a cipher", name);
}

bool ReadProfileFile(const String& path, String& bytes, std::size_t maxBytes) {
    bytes.clear();
    try {
        File file;
        file.SetName(path.c_str());
        if (IsFile(path))
            file.Open(FileRead);
        else
            file.Create(FileRead | FileWrite);
        std::uint64_t size = file.Size();
        if (size == 0 || size > maxBytes) return false;
        bytes.resize(static_cast<std::size_t>(size));
        for (std::size_t done = 0; done < bytes.size();) {
            std::uint32_t part = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - done, MaxPart));
            file.Read(&bytes[done], part, true);
            done += part;
        }
        file.Close();
        return true;
    } catch (const Exception&) {
        bytes.clear();
        return false;
    }
}

namespace {

void WriteParts(File& file, const char* bytes, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        std::uint32_t part = static_cast<std::uint32_t>(std::min<std::size_t>(count - done, MaxPart));
        file.Write(bytes + done, part);
        done += part;
    }
}

void SetLength(File& file, std::uint64_t length) {
    file.Seek(length);
    if (!file.SetEnd()) throw MakeFileError(FullPath(file.Name()), SystemInfo::LastError(), FileErrorCannotWrite);
}

}  // namespace

// In place, and so that a failed write loses nothing: the part of the new
// text beyond the old end is written first, so a full disk shows before a
// byte of the old text is replaced (the old length is then restored); only
// then is the old text overwritten and the file cut to the new length. A
// file that vanished since it was loaded is created again.
void RewriteProfileFile(const String& path, const String& text) {
    File file;
    file.SetName(path.c_str());
    file.Open(FileWrite | FileCreateMissing);
    const std::uint64_t oldLength = file.Size();
    if (text.size() > oldLength) {
        try {
            file.Seek(oldLength);
            WriteParts(file, text.data() + oldLength, text.size() - static_cast<std::size_t>(oldLength));
        } catch (const Exception&) {
            try {
                SetLength(file, oldLength);
            } catch (const Exception&) {
                // the first failure is the one to report
            }
            throw;
        }
    }
    file.Rewind();
    WriteParts(file, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(oldLength)));
    SetLength(file, text.size());
    file.Close();
}

}  // namespace mvb
