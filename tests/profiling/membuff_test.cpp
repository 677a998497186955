// The INI back-end whose file is a text buffer.
#include <gtest/gtest.h>

#include "profiling_fixture.h"

using mvb::TextList;
using mvb_test::CrLf;

namespace {

TEST(IniMemBuff, ImportTextOfUtf8WithMarkHoldsTheAnsiText) {
    mvb::ProfilingIniMemBuff ini;
    const std::string bytes = "\xEF\xBB\xBF[A]\r\nk=\xC3\xA4\r\n";
    EXPECT_TRUE(ini.ImportText(bytes.data(), bytes.size()));
    EXPECT_EQ(ini.Buffer(), "[A]\r\nk=\xE4\r\n");
    ini.SetTopic("A");
    std::string value;
    ini.ReadString("k", value);
    EXPECT_EQ(value, "\xE4");
}

TEST(IniMemBuff, GetTextShowsChangesOnlyAfterFlush) {
    mvb::ProfilingIniMemBuff ini;
    ini.WriteString("k", "v");
    std::string text = "stale";
    ini.GetText(text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(ini.Flush());
    ini.GetText(text);
    EXPECT_EQ(text, CrLf({"[General]", "k=v", ""}));
}

TEST(IniMemBuff, WriteTopicLinesReplacesOrAppends) {
    mvb::ProfilingIniMemBuff ini;
    ini.WriteTopicLines({"[S]", "a=1"});
    EXPECT_EQ(ini.Buffer(), CrLf({"[S]", "a=1"}));
    EXPECT_EQ(ini.SectionOrder(), (TextList{"S"}));

    ini.SetTopic("T");
    ini.WriteTopicLines({"a=1", "b=2"});
    EXPECT_EQ(ini.Buffer(), CrLf({"[S]", "a=1", "[T]", "a=1", "b=2"}) + "\n");
    EXPECT_EQ(ini.SectionOrder(), (TextList{"S", "T"}));

    // Appending to a section already in the buffer gives a second header.
    ini.WriteTopicLines({"c=3"});
    EXPECT_EQ(ini.SectionOrder(), (TextList{"S", "T", "T"}));
    ini.SetTopic("T");
    TextList lines;
    ini.ReadTopicLines(lines);
    EXPECT_EQ(lines, (TextList{"c=3"}));
}

TEST(IniMemBuff, WriteTopicLinesWithoutATopicReplacesTheBuffer) {
    mvb::ProfilingIniMemBuff ini;
    ini.WriteTopicLines({"a=1", "b=2"});
    EXPECT_EQ(ini.Buffer(), CrLf({"a=1", "b=2"}));
    EXPECT_TRUE(ini.Sections().empty());
}

TEST(IniMemBuff, WriteTopicTextCutsAtTheFirstNulAndRemovesTrailingNuls) {
    mvb::ProfilingIniMemBuff ini;
    ini.SetTopic("T");
    ini.WriteTopicText(std::string("a=1\0\0", 5), '\0');
    EXPECT_EQ(ini.Buffer(), "[T]\r\na=1");
    // The reload keeps the topic's registration as it was (T was no section
    // when it was selected); selecting it again finds the new section.
    std::string value = "stale";
    ini.ReadString("a", value);
    EXPECT_EQ(value, "");
    ini.SetTopic("T");
    ini.ReadString("a", value);
    EXPECT_EQ(value, "1");

    ini.WriteTopicText(std::string("[N]\r\nb=2\0\0", 10), '|');
    EXPECT_EQ(ini.Buffer(), "[N]\r\nb=2");
}

TEST(IniMemBuff, ReadTopicTextForms) {
    mvb::ProfilingIniMemBuff ini;
    ini.WriteTopicLines({"[A]", "a=1", ";c", "b=2"});
    ini.SetTopic("A");
    ini.WriteString("n", "3");
    std::string text;
    ini.ReadTopicText(text);
    EXPECT_EQ(text, "a=1 b=2 n=3  ");
    EXPECT_TRUE(ini.Modified());
    // The two-argument form flushes first and keeps comments.
    ini.ReadTopicText(text, '|');
    EXPECT_EQ(text, "a=1|;c|b=2|n=3|");
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ini.Buffer(), CrLf({"[A]", "a=1", ";c", "b=2", "n=3", ""}));
}

TEST(IniMemBuff, SetFileNameReloadsFromTheBuffer) {
    mvb::ProfilingIniMemBuff ini;
    ini.WriteTopicLines({"[A]", "a=1"});
    ini.SetTopic("A");
    ini.WriteString("a", "2");
    ini.SetFileName("nothing-is-read-from-here.ini");
    std::string value;
    ini.ReadString("a", value);
    EXPECT_EQ(value, "1");
}

}  // namespace
