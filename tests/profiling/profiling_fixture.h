// Helpers shared by the tests of the configuration store.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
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

// The calls that take a value name, over a back-end or a topic handle, in
// one current topic.
struct NamedValues {
    virtual ~NamedValues() = default;
    virtual void Write(const String& name, const String& value) = 0;
    // Empty for a missing value.
    virtual String Read(const String& name) = 0;
    virtual std::uint32_t ReadUInt(const String& name) = 0;
    virtual bool Exists(const String& name) = 0;
    virtual void Delete(const String& name) = 0;
    virtual mvb::TextList Names() = 0;  // EnumValues
};

// NamedValues over a back-end (mvb::ProfilingImpl) or a topic handle
// (mvb::Topic); owner keeps alive what the calls belong to.
template <class Calls>
struct NamedValuesOf : NamedValues {
    NamedValuesOf(std::shared_ptr<void> owner, Calls& calls) : owner(std::move(owner)), calls(calls) {}
    void Write(const String& name, const String& value) override { calls.WriteString(name, value); }
    String Read(const String& name) override {
        String out;
        calls.ReadString(name, out);
        return out;
    }
    std::uint32_t ReadUInt(const String& name) override { return calls.ReadUInt(name); }
    bool Exists(const String& name) override { return calls.ValueExists(name); }
    void Delete(const String& name) override { calls.DeleteValue(name); }
    mvb::TextList Names() override {
        mvb::TextList out;
        calls.EnumValues(out);
        return out;
    }
    std::shared_ptr<void> owner;
    Calls& calls;
};

// Checks every call of fresh() with each spelling of a name that differs
// from the stored one only by blanks and tabs at its ends (leading blank,
// leading tab, trailing blank, trailing tab, both): each call takes it for
// the stored name, and a name with an inner blank or another name is not
// taken for it. fresh() gives an empty topic.
void ExpectNamesFoundByEverySpelling(const std::function<std::unique_ptr<NamedValues>()>& fresh);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// What the private-profile engine reads for a value of the file, "*" when
// it is missing.
std::string EngineValue(const char* section, const char* key, const std::string& path);

}  // namespace mvb_test
