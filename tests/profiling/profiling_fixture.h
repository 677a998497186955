// Helpers shared by the tests of the configuration store.
#pragma once

#include <filesystem>
#include <string>

#include "base/exception.h"
#include "profiling/profiling_ini_membuff.h"

using mvb::String;

namespace mvb_test {

// Lines joined with CR LF, each line ended by it.
inline String CrLf(std::initializer_list<const char*> lines) {
    String text;
    for (const char* line : lines) text += String(line) + "\r\n";
    return text;
}

// An INI file back-end whose file is a text given by the test (taken as
// it is, without decoding) and whose writes are kept in written.
class StringIni : public mvb::ProfilingIni {
public:
    bool ReadFileText(String& out) override {
        out = file;
        return !file.empty();
    }
    bool WriteFileText(const String& text) override {
        file = text;
        return true;
    }
    String file;
};

// A back-end loaded from text.
struct LoadedIni {
    explicit LoadedIni(const String& text) {
        ini.file = text;
        ini.Load();
    }
    String Written() const { return ini.Serialize(); }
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

// The code of the mvb::Exception that f throws, or -1 when it throws none.
template <class F>
std::int64_t ThrownCode(F f) {
    try {
        f();
    } catch (const mvb::Exception& e) {
        return e.Code();
    }
    return -1;
}

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace mvb_test
