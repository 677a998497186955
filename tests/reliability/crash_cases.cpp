#include "crash_cases.h"

#include "base/private_profile.h"
#include "profiling/profiling_ini.h"

namespace mvb_test {

namespace {

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

const std::string kLong = "long=" + std::string(300, 'o');
const std::string kGrown = std::string(5000, 'n');

const std::string kBefore = Lines({"[A]", "x=1", kLong, "[B]", "z=3"});

}  // namespace

const std::vector<CrashCase>& CrashCases() {
    static const std::vector<CrashCase> cases{
        {"IniFlushThatGrows",
         [](const std::string& path) {
             mvb::ProfilingIni ini;
             ini.SetFileName(path.c_str());
             ini.SetTopic("B");
             ini.WriteString("grown", kGrown.c_str());
             ini.Flush();
         },
         kBefore, Lines({"[A]", "x=1", kLong, "", "[B]", "z=3", "grown=" + kGrown, ""})},
        {"IniFlushThatShrinks",
         [](const std::string& path) {
             mvb::ProfilingIni ini;
             ini.SetFileName(path.c_str());
             ini.SetTopic("A");
             ini.DeleteValue("long");
             ini.Flush();
         },
         kBefore, Lines({"[A]", "x=1", "", "[B]", "z=3", ""})},
        {"EngineWriteThatGrows",
         [](const std::string& path) { mvb::IniWriteString("A", "y", kGrown.c_str(), path.c_str()); },
         kBefore, Lines({"[A]", "x=1", kLong, "y=" + kGrown, "[B]", "z=3"})},
        {"EngineWriteThatShrinks",
         [](const std::string& path) { mvb::IniWriteString("A", "long", nullptr, path.c_str()); },
         kBefore, Lines({"[A]", "x=1", "[B]", "z=3"})},
    };
    return cases;
}

const CrashCase* FindCrashCase(const std::string& name) {
    for (const CrashCase& c : CrashCases())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace mvb_test
