// The INI back-end whose file is a text buffer.
#include <gtest/gtest.h>

#include "profiling_fixture.h"

using mvb::TextList;
using mvb_test::CrLf;

namespace {

TEST(IniMemBuff, ImportTextOfUtf8WithMarkHoldsTheAnsiText) {
    mvb::ProfilingIniMemBuff ini;
    const String bytes = "\xEF\xBB\xBF[A]\r\nk=\xC3\xA4\r\n";
    EXPECT_TRUE(ini.ImportText(bytes.data(), bytes.size()));
    EXPECT_EQ(ini.Buffer(), "[A]\r\nk=\xE4\r\n");
    ini.SetTopic("A");
    String value;
    ini.ReadString("k", value);
    EXPECT_EQ(value, "\xE4");
}

TEST(IniMemBuff, GetTextShowsChangesOnlyAfterFlush) {
    mvb::ProfilingIniMemBuff ini;
    ini.WriteString("k", "v");
    String text = "stale";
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

    // Appending to a section already in the buffer gives a second header,
    // which loads merged into the first.
    ini.WriteTopicLines({"c=3", "a=4"});
    EXPECT_EQ(ini.SectionOrder(), (TextList{"S", "T"}));
    ini.SetTopic("T");
    TextList lines;
    ini.ReadTopicLines(lines);
    EXPECT_EQ(lines, (TextList{"a=4", "b=2", "c=3"}));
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
    ini.WriteTopicText(String("a=1\0\0", 5), '\0');
    EXPECT_EQ(ini.Buffer(), "[T]\r\na=1");
    // The reload keeps the topic's registration as it was (T was no section
    // when it was selected); selecting it again finds the new section.
    String value = "stale";
    ini.ReadString("a", value);
    EXPECT_EQ(value, "");
    ini.SetTopic("T");
    ini.ReadString("a", value);
    EXPECT_EQ(value, "1");

    ini.WriteTopicText(String("[N]\r\nb=2\0\0", 10), '|');
    EXPECT_EQ(ini.Buffer(), "[N]\r\nb=2");
}

TEST(IniMemBuff, ReadTopicTextForms) {
    mvb::ProfilingIniMemBuff ini;
    ini.WriteTopicLines({"[A]", "a=1", ";c", "b=2"});
    ini.SetTopic("A");
    ini.WriteString("n", "3");
    String text;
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
    String value;
    ini.ReadString("a", value);
    EXPECT_EQ(value, "1");
}

}  // namespace

namespace {

TEST(IniMemBuff, ValuesWrittenAfterAReloadThatRemovedTheTopicAreFlushed) {
    mvb::ProfilingIniMemBuff ini;
    String doc = CrLf({"[A]", "k=1"});
    ini.ImportText(doc.data(), doc.size());
    ini.SetTopic("A");
    doc = CrLf({"[B]", "b=1"});
    ini.ImportText(doc.data(), doc.size());  // A is gone; the topic stays A
    ini.WriteString("n", "1");
    ini.Flush();
    EXPECT_EQ(ini.Buffer(), CrLf({"[B]", "b=1", "", "[A]", "n=1", ""}));
}

}  // namespace
