#include "profiling_fixture.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/private_profile.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace mvb_test {

TempFolder::TempFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string("mvb_profiling_") + info->test_suite_name() + "_" + info->name();
    for (char& c : leaf)
        if (c == '/') c = '_';
    // The process number keeps runs of the same test in several builds at
    // once apart.
    leaf += "_" + std::to_string(getpid());
    dir = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

TempFolder::~TempFolder() {
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void ExpectNamesFoundByEverySpelling(const std::function<std::unique_ptr<NamedValues>()>& fresh) {
    struct Spelling {
        const char* what;
        const char* name;
    };
    const Spelling same[] = {
        {"as stored", "k"},          {"leading blank", " k"},  {"leading tab", "\tk"},
        {"trailing blank", "k "},    {"trailing tab", "k\t"}, {"blanks and tabs at both ends", " \tk\t "},
        {"two leading blanks", "  k"},
    };
    auto count = [](const mvb::TextList& names, const String& name) {
        std::size_t n = 0;
        for (const String& s : names) n += s == name;
        return n;
    };
    for (const Spelling& c : same) {
        SCOPED_TRACE(c.what);
        // Stored as "k", looked up, replaced and deleted by the spelling.
        std::unique_ptr<NamedValues> v = fresh();
        v->Write("k", "1");
        EXPECT_TRUE(v->Exists(c.name));
        EXPECT_EQ(v->Read(c.name), "1");
        EXPECT_EQ(v->ReadUInt(c.name), 1u);
        v->Write(c.name, "2");
        EXPECT_EQ(v->Read("k"), "2");
        EXPECT_EQ(count(v->Names(), "k"), 1u);
        EXPECT_EQ(v->Names().size(), 1u);
        v->Delete(c.name);
        EXPECT_FALSE(v->Exists("k"));
        EXPECT_EQ(v->Read("k"), "");
        EXPECT_EQ(count(v->Names(), "k"), 0u);

        // Stored by the spelling, found by the plain name and by itself.
        v = fresh();
        v->Write(c.name, "3");
        EXPECT_TRUE(v->Exists("k"));
        EXPECT_TRUE(v->Exists(c.name));
        EXPECT_EQ(v->Read("k"), "3");
        EXPECT_EQ(v->Names(), mvb::TextList{"k"});
    }
    // Blanks inside a name and other names stay different names.
    std::unique_ptr<NamedValues> v = fresh();
    v->Write("k", "1");
    for (const char* other : {"k k", "\tkk", "j"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(v->Exists(other));
        EXPECT_EQ(v->Read(other), "");
        v->Delete(other);
        EXPECT_EQ(v->Read("k"), "1");
    }
}

std::string EngineValue(const char* section, const char* key, const std::string& path) {
    char buffer[100];
    const std::uint32_t n = mvb::IniGetString(section, key, "*", buffer, sizeof buffer, path.c_str());
    return std::string(buffer, n);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace mvb_test
