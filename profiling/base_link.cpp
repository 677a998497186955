// Interim forms of the base-library services, on the standard library
// alone, until the base library offers them.
#include "profiling/base_link.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace mvb {

namespace {

// Windows-1252 form of a code point, '?' where it has none.
char AnsiOf(unsigned cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    static const unsigned high[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
        0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    for (unsigned i = 0; i < 32; ++i)
        if (high[i] == cp && cp) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

const unsigned char* AnsiUpperTable() {
    static const struct Table {
        unsigned char map[256];
        Table() {
            for (unsigned i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(i);
            for (unsigned i = 'a'; i <= 'z'; ++i) map[i] = static_cast<unsigned char>(i - 32);
            for (unsigned i = 0xE0; i <= 0xFE; ++i)
                if (i != 0xF7) map[i] = static_cast<unsigned char>(i - 32);
            map[0x9A] = 0x8A;
            map[0x9C] = 0x8C;
            map[0x9E] = 0x8E;
            map[0xFF] = 0x9F;
        }
    } table;
    return table.map;
}

void AnsiUpper(std::string& text) {
    const unsigned char* map = AnsiUpperTable();
    for (char& c : text) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
}

std::string ProfileFullPath(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return std::filesystem::current_path(ec).string();
    return std::filesystem::absolute(path, ec).string();
}

std::string AnsiFromUtf8(const char* bytes, std::size_t count) {
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < count && p[i]) {
        unsigned c = p[i];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
        ++i;
        for (int k = 0; k < extra && i < count && (p[i] & 0xC0) == 0x80; ++k, ++i)
            cp = (cp << 6) | (p[i] & 63);
        out += AnsiOf(cp);
    }
    return out;
}

std::string AnsiFromUtf16Le(const unsigned char* bytes, std::size_t units) {
    std::string out;
    for (std::size_t i = 0; i < units; ++i) out += AnsiOf(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return out;
}

void ThrowBadData(const std::string& name, const std::string& text) {
    throw std::runtime_error("bad data " + name + " " + text);
}

void ThrowNoFileName() { throw std::runtime_error("bad file/folder"); }

void ThrowNoCipher(const std::string& name) { throw std::runtime_error("no cipher " + name); }

bool ReadProfileFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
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

void RewriteProfileFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) throw std::runtime_error("cannot open " + path);
    std::FILE* g = std::freopen(path.c_str(), "wb", f);
    if (!g) throw std::runtime_error("cannot open " + path);
    bool ok = std::fwrite(text.data(), 1, text.size(), g) == text.size();
    ok = std::fclose(g) == 0 && ok;
    if (!ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace mvb
