// Helpers shared by the tests of the configuration store.
#pragma once

#include <filesystem>
#include <string>

#include "profiling/profiling_ini_membuff.h"

namespace mvb_test {

// Lines joined with CR LF, each line ended by it.
inline std::string CrLf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// An INI file back-end whose file is a text given by the test (taken as
// it is, without decoding) and whose writes are kept in written.
class StringIni : public mvb::ProfilingIni {
public:
    bool ReadFileText(std::string& out) override {
        out = file;
        return !file.empty();
    }
    bool WriteFileText(const std::string& text) override {
        file = text;
        return true;
    }
    std::string file;
};

// A back-end loaded from text.
struct LoadedIni {
    explicit LoadedIni(const std::string& text) {
        ini.file = text;
        ini.Load();
    }
    std::string Written() const { return ini.Serialize(); }
    StringIni ini;
};

// A fresh folder for the files of one test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string Path(const std::string& name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace mvb_test
