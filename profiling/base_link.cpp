// The base-library services the configuration store uses.
#include "profiling/base_link.h"

#include <cstdio>
#include <vector>

#include "base/exception.h"
#include "base/os/codepage.h"
#include "base/path.h"
#include "base/utf8.h"

namespace mvb {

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

String ProfileFullPath(const String& path) { return FullPath(path); }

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
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) f = std::fopen(path.c_str(), "w+b");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    bool ok = size > 0 && static_cast<std::size_t>(size) <= maxBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(&bytes[0], 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!ok) bytes.clear();
    return ok;
}

void RewriteProfileFile(const String& path, const String& text) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    std::FILE* g = f ? std::freopen(path.c_str(), "wb", f) : nullptr;
    if (!g) {
        FileException e(1003);
        e.SetFileName(path);
        throw e;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), g) == text.size();
    ok = std::fclose(g) == 0 && ok;
    if (!ok) {
        FileException e(1010);
        e.SetFileName(path);
        throw e;
    }
}

}  // namespace mvb
