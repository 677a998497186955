// The Windows INI back-end on a real file: through the system's calls in
// the Windows build, through our own in the Linux build.
#include <fstream>

#include <gtest/gtest.h>

#include "profiling/profiling_win_ini.h"
#include "profiling_fixture.h"

namespace {

using mvb_test::ReadBytes;
using mvb_test::ThrownCode;
using mvb_test::WriteBytes;

// Runs the INI back-end on store.ini in a temporary folder and compares what it reports with the
// exact bytes of the file. A test either fills the file through Use() or only sets the name and
// lets the first write create it. A topic is a section of the file, so SetTopic comes before the
// calls on values. File() reads the file afresh, which shows line ends, section order and
// deletions that the back-end's own reads would hide.
class WinIni : public ::testing::Test {
protected:
    void Use(const std::string& text) {
        WriteBytes(path, text);
        ini.SetFileName(path);
    }
    std::string File() const { return ReadBytes(path); }

    // Declared before path, which is built from it; members are initialised in the order of their
    // declaration.
    mvb_test::TempFolder folder;
    std::string path = folder.Path("store.ini");
    mvb::ProfilingWinIni ini;
};

TEST_F(WinIni, WritesValuesIntoTheSectionOfTheTopic) {
    ini.SetFileName(path);
    ini.SetTopic("Options");
    ini.WriteString("Name", "Value");
    // Numbers are stored as unsigned 32-bit decimals, so -1 appears in the file as 4294967295 and
    // reads back as either, depending on the method.
    ini.WriteInt("Minus", -1);
    ini.SetTopic("Other");
    ini.WriteString("k", "v");
    EXPECT_EQ(File(), "[Options]\r\nName=Value\r\nMinus=4294967295\r\n[Other]\r\nk=v\r\n");
    // Section and value names are found whatever their case: "options" and "name" match [Options]
    // and Name.
    ini.SetTopic("options");
    String text;
    ini.ReadString("name", text);
    EXPECT_EQ(text, "Value");
    EXPECT_EQ(ini.ReadInt("Minus"), -1);
    EXPECT_EQ(ini.ReadUInt("Minus"), 4294967295u);
    EXPECT_TRUE(ini.Flush());
}

TEST_F(WinIni, NumbersAreThirtyTwoBitsWide) {
    ini.SetFileName(path);
    ini.SetTopic("N");
    // Only the low 32 bits survive: 4294967296 is 2^32 and reads as 0, one more reads as 1.
    ini.WriteUInt64("Big", 4294967296ull);
    ini.WriteUInt64("Low", 4294967297ull);
    EXPECT_EQ(ini.ReadUInt64("Big"), 0u);
    EXPECT_EQ(ini.ReadUInt64("Low"), 1u);
    // A missing number reads as 0 here, where the registry back-end throws 1146.
    EXPECT_EQ(ini.ReadUInt("Missing"), 0u);
    ini.WriteIntArray("List", {-1, 0, 7});
    std::vector<std::int32_t> list;
    ini.ReadIntArray("List", list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{-1, 0, 7}));
}

TEST_F(WinIni, ValueExistsTellsAnEmptyValueFromAMissingOne) {
    Use("[S]\r\nempty=\r\nfull=1\r\nbare\r\n");
    ini.SetTopic("S");
    ini.WriteString("written", "");
    EXPECT_TRUE(ini.ValueExists("empty"));
    EXPECT_TRUE(ini.ValueExists("written"));
    EXPECT_TRUE(ini.ValueExists("full"));
    EXPECT_FALSE(ini.ValueExists("missing"));
    EXPECT_FALSE(ini.ValueExists("bare"));  // a line without "=" has no value
}

TEST_F(WinIni, EveryCallTrimsBlanksAndTabsFromBothEndsOfNames) {
    int round = 0;
    mvb_test::ExpectNamesFoundByEverySpelling([&] {
        auto ini = std::make_shared<mvb::ProfilingWinIni>();
        ini->SetFileName(folder.Path("names" + std::to_string(++round) + ".ini"));
        ini->SetTopic("T");
        return std::make_unique<mvb_test::NamedValuesOf<mvb::ProfilingImpl>>(ini, *ini);
    });
}

TEST_F(WinIni, SubTopicsAreSectionsWithASlashAndLeavingKeepsThem) {
    ini.SetFileName(path);
    ini.SetTopic("A");
    ini.EnterSubTopic("B");
    ini.WriteString("k", "v");
    ini.LeaveSubTopic();
    // Leaving does not go back to A; a caller has to name the next topic with SetTopic. No [A]
    // section is made for the parent either.
    EXPECT_EQ(ini.CurrentTopic(), "A/B");
    EXPECT_EQ(File(), "[A/B]\r\nk=v\r\n");
}

TEST_F(WinIni, ReadsWholeTopicsAsLinesAndText) {
    // The comment line is skipped by the reads, and the blanks around "=" are dropped.
    Use("[S]\r\na=1\r\n;c\r\nb = 2\r\n[T]\r\n");
    ini.SetTopic("S");
    String text;
    ini.ReadTopicText(text, '|');
    // Each line is followed by the separator, and one more ends the text. An empty section gives
    // no separator at all.
    EXPECT_EQ(text, "a=1|b=2||");
    ini.ReadTopicText(text);
    EXPECT_EQ(text, "a=1\nb=2\n\n");
    // ReadTopicLines appends to the list, unlike EnumTopics and EnumValues, which replace it.
    mvb::TextList lines = {"x", "y"};
    ini.ReadTopicLines(lines);
    EXPECT_EQ(lines, (mvb::TextList{"x", "y", "a=1", "b=2"}));
    ini.SetTopic("T");
    ini.ReadTopicText(text, '|');
    EXPECT_EQ(text, "");
}

TEST_F(WinIni, ReadsSectionsLargerThanTheFirstBuffer) {
    std::string file = "[Big]\r\n";
    mvb::TextList expected;
    // The lines come to 4280 characters, or 4580 with one terminator each.
    for (int i = 0; i < 300; ++i) {
        std::string line = "key" + std::to_string(i) + "=value" + std::to_string(i);
        file += line + "\r\n";
        expected.push_back(line);
    }
    Use(file);
    ini.SetTopic("Big");
    mvb::TextList lines;
    ini.ReadTopicLines(lines);
    EXPECT_EQ(lines, expected);
    mvb::TextList names;
    ini.EnumValues(names);
    ASSERT_EQ(names.size(), 300u);
    EXPECT_EQ(names[299], "key299");
}

// Bytes this process has read from files so far (Linux), or -1.
long long BytesRead() {
    // The file holds pairs of a name and a number; rchar counts the bytes taken by read calls,
    // cached or not. Where the file does not exist the loop never runs and the result is -1.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

TEST_F(WinIni, ListReadsTakeEveryNameHoweverLong) {
    // 6 000 sections of 12-byte names, and a section of 3 000 lines: more
    // than the first buffer of each list read can hold.
    std::string file;
    // Counting from 10000 keeps five digits in each number, so all names have the same length.
    for (int i = 0; i < 6000; ++i) file += "[Section" + std::to_string(10000 + i) + "]\r\nk=v\r\n";
    file += "[Big]\r\n";
    mvb::TextList lines;
    for (int i = 0; i < 3000; ++i) {
        lines.push_back("key" + std::to_string(10000 + i) + "=value");
        file += lines.back() + "\r\n";
    }
    Use(file);
    mvb::TextList topics;
    ini.EnumTopics(topics);
    EXPECT_EQ(topics.size(), 6001u);
    EXPECT_EQ(topics.size() > 5999 ? topics[5999] : String(), "Section15999");
    ini.SetTopic("Big");
    mvb::TextList read;
    ini.ReadTopicLines(read);
    EXPECT_TRUE(read == lines) << read.size() << " lines";
    String text;
    ini.ReadTopicText(text, '|');
    // Each line has 14 characters and a separator, and one separator ends the text: 3000 * 15 + 1
    // = 45001.
    EXPECT_EQ(text.size(), 3000 * (lines[0].size() + 1) + 1);

    // Reading the names costs a few reads of the file, not one per 256
    // bytes of names.
    long long before = BytesRead();
    mvb::TextList names;
    ini.EnumValues(names);
    long long after = BytesRead();
    ASSERT_EQ(names.size(), 3000u);
    EXPECT_EQ(names[2999], "key12999");
    if (before >= 0) {
        // The names take about 27000 characters, so a full read of the file per 256 of them would
        // be over 100 reads, far above the limit of 20.
        EXPECT_LT(after - before, 20 * static_cast<long long>(file.size()));
    }
}

TEST_F(WinIni, WriteTopicTextReplacesTheSection) {
    Use("[S]\r\nold=1\r\n[T]\r\nt=1\r\n");
    ini.SetTopic("S");
    ini.WriteTopicText("a=1|b=2|", '|');
    // The old section is removed and the new one added at the end, so [S] moves behind [T].
    EXPECT_EQ(File(), "[T]\r\nt=1\r\n[S]\r\na=1\r\nb=2\r\n");
    ini.WriteTopicLines({"c=3"});
    EXPECT_EQ(File(), "[T]\r\nt=1\r\n[S]\r\nc=3\r\n");
}

TEST_F(WinIni, EnumeratesSectionsAndValuesAndDeletes) {
    Use("[A]\r\nx=1\r\ny=2\r\n[A/B]\r\n[C]\r\n");
    ini.SetTopic("A");
    mvb::TextList out = {"stale"};
    ini.EnumTopics(out);
    EXPECT_EQ(out, (mvb::TextList{"A", "A/B", "C"}));
    ini.EnumValues(out);
    EXPECT_EQ(out, (mvb::TextList{"x", "y"}));
    EXPECT_TRUE(ini.TopicExists());
    ini.DeleteValue("x");
    // Deleting a missing value is silently accepted, while the registry back-end throws 1146.
    ini.DeleteValue("missing");
    ini.SetTopic("C");
    EXPECT_FALSE(ini.TopicExists());  // a section without lines reads as none
    // Still removes the bare [C] header, although TopicExists() is false, and C stays the current
    // topic name.
    ini.DeleteTopic();
    EXPECT_EQ(ini.CurrentTopic(), "C");
    EXPECT_FALSE(ini.TopicExists());
    EXPECT_EQ(File(), "[A]\r\ny=2\r\n[A/B]\r\n");
}

TEST_F(WinIni, LongValuesAreCutTo511Characters) {
    ini.SetFileName(path);
    ini.SetTopic("S");
    ini.WriteString("long", String(600, 'x'));
    String text;
    // The read returns the first 511 characters without an error.
    ini.ReadString("long", text);
    EXPECT_EQ(text, String(511, 'x'));
}

TEST_F(WinIni, TopicHandlesAreRefused) {
    ini.SetFileName(path);
    for (const char* name : {"", "A", "A/B"}) {
        EXPECT_EQ(ThrownCode([&] { ini.OpenTopic(name); }), 42) << name;
        EXPECT_EQ(ThrownCode([&] { ini.OpenRootTopic(name); }), 42) << name;
    }
    // The loop above has already shown that the call throws; this block only looks at the text the
    // exception carries.
    try {
        ini.OpenTopic("x");
    } catch (const mvb::Exception& e) {
        EXPECT_EQ(e.Arg1(), "Not implemented");
    }
}

TEST_F(WinIni, HasNoTextAndNoScope) {
    ini.SetFileName(path);
    ini.SetScope(2);
    ini.SetProduct("P");
    ini.SetApplication("A");
    // The file name alone makes the store writable; scope, product and application are accepted
    // without changing that.
    EXPECT_TRUE(ini.IsWritable());
    EXPECT_FALSE(ini.ImportText("[S]\r\n", 5));
    String text = "x";
    // GetText clears the string passed in rather than leaving "x" there.
    ini.GetText(text);
    EXPECT_EQ(text, "");
}

}  // namespace
