// The INI back-end on a file: loading in the file's encoding, creating a
// missing file, writing in place on Flush and keeping changes a failed
// write could not store.
#include <filesystem>

#include <gtest/gtest.h>

#include "base/path.h"
#include "profiling_fixture.h"

using mvb_test::CrLf;
using mvb_test::ReadBytes;
using mvb_test::TempFolder;
using mvb_test::WriteBytes;

namespace {

TEST(IniFile, SetFileNameOnAMissingPathCreatesAnEmptyFile) {
    TempFolder dir;
    std::string path = dir.Path("new.ini");
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(ini.FileName(), mvb::FullPath(path));
    EXPECT_TRUE(ini.SectionOrder().empty());

    ini.WriteString("k", "v");
    EXPECT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), CrLf({"[General]", "k=v", ""}));
}

TEST(IniFile, FlushWithoutChangesLeavesTheFileAlone) {
    TempFolder dir;
    std::string path = dir.Path("a.ini");
    // Not in the form Serialize writes, so a rewrite would show.
    const std::string original = "[A]\nx = 1\n\n;c\n";
    WriteBytes(path, original);
    auto old = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    std::filesystem::last_write_time(path, old);

    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    String value;
    ini.SetTopic("A");
    ini.ReadString("x", value);
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(ini.Flush());
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(std::filesystem::last_write_time(path), old);
}

struct EncodingCase {
    const char* what;
    std::string bytes;
};

class IniFileEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(IniFileEncoding, LoadsLikeTheAnsiFormAndIsRewrittenAsAnsiWithoutMark) {
    TempFolder dir;
    std::string path = dir.Path("enc.ini");
    WriteBytes(path, GetParam().bytes);
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    ini.SetTopic("A");
    String value;
    ini.ReadString("k", value);
    EXPECT_EQ(value, "\xE4");
    ini.WriteString("n", "1");
    ini.Flush();
    EXPECT_EQ(ReadBytes(path), CrLf({"[A]", "k=\xE4", "n=1", ""}));
}

String Utf16Le(const String& ansiLatin1) {
    String out;
    for (char c : ansiLatin1) {
        out += c;
        out += '\0';
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileEncoding,
    ::testing::Values(EncodingCase{"UTF-16 LE with mark", "\xFF\xFE" + Utf16Le("[A]\r\nk=\xE4\r\n")},
                      EncodingCase{"UTF-8 with mark", "\xEF\xBB\xBF[A]\r\nk=\xC3\xA4\r\n"},
                      EncodingCase{"ANSI", "[A]\r\nk=\xE4\r\n"}));

TEST(IniFile, ZeroLengthFileLoadsAsEmpty) {
    TempFolder dir;
    std::string path = dir.Path("empty.ini");
    WriteBytes(path, "");
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    EXPECT_TRUE(ini.Sections().empty());
    EXPECT_FALSE(ini.Modified());
}

TEST(IniFile, LoadDiscardsUnsavedChanges) {
    TempFolder dir;
    std::string path = dir.Path("a.ini");
    WriteBytes(path, "[A]\nk=1\n");
    mvb::ProfilingIni ini;
    ini.SetFileName(path);
    ini.SetTopic("A");
    ini.WriteString("k", "2");
    ini.Load();
    String value;
    ini.ReadString("k", value);
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(ini.Modified());
}

TEST(IniFile, DestructionDoesNotFlush) {
    TempFolder dir;
    std::string path = dir.Path("a.ini");
    {
        mvb::ProfilingIni ini;
        ini.SetFileName(path);
        ini.WriteString("k", "v");
    }
    EXPECT_EQ(ReadBytes(path), "");
}

TEST(IniFile, AFailedFlushKeepsTheChangesForTheNextFlush) {
    TempFolder dir;
    std::string folder = dir.Path("later");
    std::string path = folder + "/a.ini";
    mvb::ProfilingIni ini;
    ini.SetFileName(path);  // the folder is missing: nothing is created
    ini.WriteString("k", "v");
    EXPECT_THROW(ini.Flush(), mvb::FileException);
    EXPECT_TRUE(ini.Modified());

    std::filesystem::create_directory(folder);
    WriteBytes(path, "");
    EXPECT_TRUE(ini.Flush());
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ReadBytes(path), CrLf({"[General]", "k=v", ""}));
}

TEST(IniFile, WritingWithoutAFileName) {
    mvb::ProfilingIni ini;
    EXPECT_TRUE(ini.WriteFileText("ignored"));  // no sections: nothing to lose
    ini.WriteString("k", "v");
    try {
        ini.Flush();
        ADD_FAILURE() << "no exception";
    } catch (const mvb::FileException& e) {
        EXPECT_EQ(e.Code(), 1016);
        EXPECT_EQ(e.Arg1(), "");
    }
    EXPECT_TRUE(ini.Modified());
}

}  // namespace
