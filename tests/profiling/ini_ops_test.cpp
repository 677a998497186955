// The INI back-end's operations on its model: navigation, values, whole
// topics, enumeration and deletion.
#include <gtest/gtest.h>

#include "profiling/topic.h"
#include "profiling_fixture.h"

using mvb::TextList;
using mvb_test::CrLf;
using mvb_test::LoadedIni;

namespace {

// The starting text shows whether ReadString touched its argument: a missing value has to give an
// empty string, not "<unchanged>". Taking the base class lets it serve file and memory stores
// alike.
String Read(mvb::ProfilingImpl& ini, const String& name) {
    String out = "<unchanged>";
    ini.ReadString(name, out);
    return out;
}

// The current topic is empty until a write needs one; only then does it become "General".
TEST(IniNavigation, GeneralIsTheDefaultTopic) {
    mvb::ProfilingIniMemBuff ini;
    EXPECT_EQ(ini.CurrentTopic(), "");
    ini.WriteString("k", "v");
    EXPECT_EQ(ini.CurrentTopic(), "General");
    EXPECT_EQ(ini.Serialize(), CrLf({"[General]", "k=v", ""}));
    // Asking for the empty topic selects the default one as well, so the name cannot become empty
    // this way.
    ini.SetTopic("");
    EXPECT_EQ(ini.CurrentTopic(), "General");
}

TEST(IniNavigation, SubTopicsAreSectionsJoinedWithABackslash) {
    LoadedIni f("[A]\na=1\n");
    f.ini.SetTopic("A");
    f.ini.EnterSubTopic("B");
    // Entering a subtopic only extends the current name; the section comes into being with the
    // first value written to it.
    EXPECT_EQ(f.ini.CurrentTopic(), "A\\B");
    EXPECT_FALSE(f.ini.TopicExists());
    f.ini.WriteString("b", "2");
    EXPECT_TRUE(f.ini.TopicExists());
    f.ini.LeaveSubTopic();
    EXPECT_EQ(f.ini.CurrentTopic(), "A");
    EXPECT_EQ(Read(f.ini, "a"), "1");
    f.ini.LeaveSubTopic();  // no separator left: nothing changes
    EXPECT_EQ(f.ini.CurrentTopic(), "A");
    EXPECT_EQ(f.Written(), CrLf({"[A]", "a=1", "", "[A\\B]", "b=2", ""}));
}

TEST(IniNavigation, ValueExistsOnAMissingTopicCreatesNoSection) {
    LoadedIni f("[A]\na=1\n");
    // Choosing a topic must not create it, nor may asking for a value in it, or a mere query would
    // add an empty section to the file.
    f.ini.SetTopic("X");
    EXPECT_FALSE(f.ini.ValueExists("a"));
    EXPECT_FALSE(f.ini.TopicExists());
    EXPECT_EQ(Read(f.ini, "a"), "");
}

// B is met twice below A, as its own section and as the parent of "A\B\C", and has to be listed
// once.
const char* const Tree = "[A]\na=1\n[A\\B]\nb=1\n[A\\B\\C]\nc=1\n[A\\D]\nd=1\n[X]\nx=1\n";

struct EnumCase {
    const char* topic;
    TextList topics;
};

class IniEnumTopics : public ::testing::TestWithParam<EnumCase> {};

TEST_P(IniEnumTopics, ListsEachChildOnceInFileOrder) {
    LoadedIni f(Tree);
    f.ini.SetTopic(GetParam().topic);
    // The entry already in the list must be gone afterwards, which shows that EnumTopics replaces
    // the content instead of adding to it.
    TextList out{"stale"};
    f.ini.EnumTopics(out);
    EXPECT_EQ(out, GetParam().topics);
    // The root topics do not depend on the current topic, and listing them must leave it as it
    // was.
    f.ini.EnumRootTopics(out);
    EXPECT_EQ(out, (TextList{"A", "X"}));
    EXPECT_EQ(f.ini.CurrentTopic(), GetParam().topic);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniEnumTopics,
                         ::testing::Values(EnumCase{"A", {"B", "D"}}, EnumCase{"A\\B", {"C"}},
                                           EnumCase{"General", {"A", "X"}},
                                           EnumCase{"X", {}}, EnumCase{"a", {"B", "D"}}));

TEST(IniDeletion, DeleteTopicRemovesTheTopicAndItsSubTopics) {
    LoadedIni f(Tree);
    f.ini.SetTopic("A");
    f.ini.DeleteTopic();
    // No topic is current after the deletion, so code that goes on writing has to call SetTopic
    // first or it writes to the default section.
    EXPECT_EQ(f.ini.CurrentTopic(), "");
    EXPECT_TRUE(f.ini.Modified());
    EXPECT_EQ(f.ini.SectionOrder(), (TextList{"X"}));
    EXPECT_EQ(f.Written(), CrLf({"[X]", "x=1", ""}));
}

// Sub-topics are found by the topic's name as sections are: without regard
// to case. A sibling whose name only begins with the topic's stays.
TEST(IniDeletion, DeleteTopicTakesSubTopicsWhateverTheCaseOfTheirPrefix) {
    LoadedIni f("[P]\na=1\n[p\\c]\nc=1\n[P\\D\\e]\ne=1\n[Px\\c]\nx=1\n[Q]\nq=1\n");
    f.ini.SetTopic("P");
    TextList children;
    f.ini.EnumTopics(children);
    EXPECT_EQ(children, (TextList{"c", "D"}));
    f.ini.DeleteTopic();
    EXPECT_EQ(f.ini.SectionOrder(), (TextList{"Px\\c", "Q"}));
    EXPECT_EQ(f.Written(), CrLf({"[Px\\c]", "x=1", "", "[Q]", "q=1", ""}));
}

// Deleting a topic that has no section, neither its own nor below it, leaves
// the store unchanged: nothing to write, the file is not touched.
TEST(IniDeletion, DeleteTopicThatRemovesNothingChangesNothing) {
    for (const char* missing : {"Missing", "A\\Missing", "Ax"}) {
        LoadedIni f("[A]\na=1\n[A\\B]\nb=1\n");
        f.ini.SetTopic(missing);
        f.ini.DeleteTopic();
        EXPECT_FALSE(f.ini.Modified()) << missing;
        EXPECT_EQ(f.ini.CurrentTopic(), "") << missing;
        f.ini.file = "untouched";
        EXPECT_TRUE(f.ini.Flush());
        EXPECT_EQ(f.ini.file, "untouched") << missing;
    }
    // The same through a topic handle.
    LoadedIni f("[A]\na=1\n");
    mvb::Topic* a = f.ini.OpenRootTopic("A");
    f.ini.Flush();
    ASSERT_FALSE(f.ini.Modified());
    a->DeleteSubTopic("Missing");
    EXPECT_FALSE(f.ini.Modified());
}

TEST(IniDeletion, DeleteValueRemovesOneEntryOnly) {
    LoadedIni f("[A]\nk=1\nj=2\n");
    f.ini.SetTopic("A");
    // Deleting a name that is not there is no change, so it must not cause the next Flush to
    // rewrite the file.
    f.ini.DeleteValue("missing");
    EXPECT_FALSE(f.ini.Modified());
    f.ini.DeleteValue(" k ");
    EXPECT_TRUE(f.ini.Modified());
    EXPECT_FALSE(f.ini.ValueExists("k"));
    EXPECT_EQ(f.Written(), CrLf({"[A]", "j=2", ""}));
}

TEST(IniDeletion, DeleteValueOfARepeatedNameRemovesEveryLineOfIt) {
    LoadedIni f("[A]\nk=1\nj=2\nk=3\n");
    f.ini.SetTopic("A");
    f.ini.DeleteValue("k");
    EXPECT_EQ(f.Written(), CrLf({"[A]", "j=2", ""}));
    // Loading the written text again proves that no second line of k was left behind to bring the
    // value back.
    LoadedIni again(f.Written());
    again.ini.SetTopic("A");
    EXPECT_FALSE(again.ini.ValueExists("k"));
}

// The line is the only one in its section and value is what reading "k" gives, also when the line
// holds another name.
struct ReadCase {
    const char* line;
    const char* value;
};

class IniReadString : public ::testing::TestWithParam<ReadCase> {};

// Reading removes the separator and the blanks behind it: "=   v" gives "v", while "=\tv" keeps
// its tab. An empty value, a line without "=" and a missing name all read as an empty string.
TEST_P(IniReadString, DropsTheBlanksAfterTheEqualsSignButNotTabs) {
    LoadedIni f(String("[A]\n") + GetParam().line + "\n");
    f.ini.SetTopic("A");
    EXPECT_EQ(Read(f.ini, "k"), GetParam().value) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Cases, IniReadString,
                         ::testing::Values(ReadCase{"k =   v", "v"}, ReadCase{"k=\tv", "\tv"},
                                           ReadCase{"k=", ""}, ReadCase{"k=  ", ""},
                                           ReadCase{"k", ""}, ReadCase{"k=a=b", "a=b"},
                                           ReadCase{"j=1", ""}));

TEST(IniValues, EveryCallTrimsBlanksAndTabsFromBothEndsOfNames) {
    mvb_test::ExpectNamesFoundByEverySpelling([] {
        auto ini = std::make_shared<mvb::ProfilingIniMemBuff>();
        ini->SetTopic("T");
        return std::make_unique<mvb_test::NamedValuesOf<mvb::ProfilingImpl>>(ini, *ini);
    });
    mvb::ProfilingIniMemBuff ini;
    ini.WriteString(" k\t", "v");
    EXPECT_TRUE(ini.ValueExists("k  "));
    EXPECT_TRUE(ini.ValueExists(" k"));
    EXPECT_EQ(Read(ini, " k "), "v");
    ini.WriteString("k", "w");  // replaces, no second line
    ini.WriteString(";note", "");
    EXPECT_EQ(ini.Serialize(), CrLf({"[General]", "k=w", ";note", ""}));
}

TEST(IniValues, NumbersAndLists) {
    mvb::ProfilingIniMemBuff ini;
    // A single -1 is stored as its unsigned 32-bit form, 4294967295, and ReadInt turns that back
    // into -1. Lists keep the sign: the array below is stored as "-1,0,7".
    ini.WriteInt("i", -1);
    ini.WriteUInt64("u64", 18446744073709551615ull);
    ini.WriteUInt("u", 7);
    ini.WriteIntArray("ia", {-1, 0, 7});
    ini.WriteUIntArray("ua", {});
    EXPECT_EQ(Read(ini, "i"), "4294967295");
    EXPECT_EQ(ini.ReadInt("i"), -1);
    EXPECT_EQ(ini.ReadUInt("i"), 4294967295u);
    EXPECT_EQ(ini.ReadUInt64("u64"), 18446744073709551615ull);
    EXPECT_EQ(ini.ReadUInt("u"), 7u);
    EXPECT_EQ(ini.ReadUInt("missing"), 0u);
    EXPECT_EQ(Read(ini, "ia"), "-1,0,7");
    EXPECT_EQ(Read(ini, "ua"), "");
    // The vectors start with a 9 to show that reading replaces their content; an empty list must
    // leave them empty.
    std::vector<std::int32_t> ints{9};
    ini.ReadIntArray("ia", ints);
    EXPECT_EQ(ints, (std::vector<std::int32_t>{-1, 0, 7}));
    std::vector<std::uint32_t> uints{9};
    ini.ReadUIntArray("ua", uints);
    EXPECT_TRUE(uints.empty());
}

TEST(IniWholeTopics, ReadTopicTextLeavesOutCommentsAndDoublesTheLastSeparator) {
    LoadedIni f("[A]\na=1\n;c\nb=2\n");
    f.ini.SetTopic("A");
    String text;
    // Each line ends with the separator and one more closes the text, so a=1 and b=2 give
    // "a=1|b=2||". Without a separator argument a line feed is used.
    f.ini.ReadTopicText(text, '|');
    EXPECT_EQ(text, "a=1|b=2||");
    f.ini.ReadTopicText(text);
    EXPECT_EQ(text, "a=1\nb=2\n\n");
    TextList lines;
    // ReadTopicLines keeps the comment line that ReadTopicText leaves out.
    f.ini.ReadTopicLines(lines);
    EXPECT_EQ(lines, (TextList{"a=1", ";c", "b=2"}));
    // A missing topic gives an empty text without even the closing separator, which also clears
    // the earlier result.
    f.ini.SetTopic("missing");
    f.ini.ReadTopicText(text, '|');
    EXPECT_EQ(text, "");
}

TEST(IniWholeTopics, WriteTopicTextReplacesTheTopic) {
    LoadedIni f("[A]\nold=1\n[A\\S]\ns=1\n[B]\nb=1\n");
    f.ini.SetTopic("A");
    // The length of 8 is needed because the text contains zero bytes. The old topic goes together
    // with "A\S" and is created anew, so A now stands behind B; "b=" has an empty value and is
    // written as just "b".
    f.ini.WriteTopicText(String("a=1\0b=\0\0", 8), '\0');
    EXPECT_EQ(f.ini.CurrentTopic(), "A");
    EXPECT_EQ(f.Written(), CrLf({"[B]", "b=1", "", "[A]", "a=1", "b", ""}));
}

TEST(IniWholeTopics, WriteTopicLinesAddsToTheTopic) {
    LoadedIni f("[A]\nold=1\n");
    f.ini.SetTopic("A");
    // Each line is split on its own: "b=2=3" keeps only the 2 between the first two signs, "=x"
    // has no name and is skipped, and "c" becomes "c=". The line for old replaces the text in its
    // place, with the blank after the "=" kept.
    f.ini.WriteTopicLines({"a=1", "b=2=3", "=x", "c", "old= 2"});
    EXPECT_EQ(f.Written(), CrLf({"[A]", "old= 2", "a=1", "b=2", "c=", ""}));
}

TEST(IniWholeTopics, ImportTextWritesIntoTheCurrentTopic) {
    mvb::ProfilingIni ini;
    ini.SetTopic("T");
    // The ten bytes are the nine written here plus the literal's own final zero. Zero bytes
    // separate the lines.
    const String bytes("a=1\0b=2\0\0", 10);
    EXPECT_FALSE(ini.ImportText(bytes.data(), bytes.size()));
    EXPECT_EQ(ini.Serialize(), CrLf({"[T]", "a=1", "b=2", ""}));
    const String utf8("\xEF\xBB\xBFx=\xC3\xA4");
    // The second import replaces the topic, so a and b are gone, and the UTF-8 mark makes C3 A4
    // arrive as the ANSI byte E4.
    ini.ImportText(utf8.data(), utf8.size());
    EXPECT_EQ(ini.Serialize(), CrLf({"[T]", "x=\xE4", ""}));
}

TEST(IniWholeTopics, EnumValuesShowsTheLinesOfTheTopic) {
    LoadedIni f("[A]\na=1\n;c\na=2\n");
    TextList out{"stale"};
    f.ini.SetTopic("A");
    f.ini.EnumValues(out);
    // A repeated name appears once for each of its lines, and a comment line counts as a name.
    EXPECT_EQ(out, (TextList{"a", ";c", "a"}));
    f.ini.SetTopic("B");
    f.ini.EnumValues(out);
    EXPECT_TRUE(out.empty());
}

}  // namespace

namespace {

TEST(IniValues, LargeSectionsFindReplaceAndDeleteEveryValue) {
    // Enough values that a section keeps an index beside its lines.
    const int count = 40;
    String text = "[A]\n";
    for (int i = 0; i < count; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    // A second line for k7 in the large section: the last text must win through the index as well.
    text += "k7=again\n";
    LoadedIni f(text);
    f.ini.SetTopic("A");
    EXPECT_EQ(Read(f.ini, "k7"), "again");
    EXPECT_EQ(Read(f.ini, "k39"), "39");
    // Removes k0, k3 up to k39, 14 names in all, so the remaining lines move while the section is
    // still large.
    for (int i = 0; i < count; i += 3) f.ini.DeleteValue("k" + std::to_string(i));
    for (int i = 0; i < count; ++i) {
        String name = "k" + std::to_string(i);
        EXPECT_EQ(f.ini.ValueExists(name), i % 3 != 0) << name;
        // The name k7 survives the deletions, as 7 % 3 is 1, but reads "again" instead of its
        // number and is checked at the end.
        if (i % 3 != 0 && i != 7) {
            EXPECT_EQ(Read(f.ini, name), std::to_string(i)) << name;
        }
    }
    // The name k0 was deleted above, so this adds it anew; the lookup must find the new line and
    // still know the old ones.
    f.ini.WriteString("k0", "new");
    EXPECT_EQ(Read(f.ini, "k0"), "new");
    EXPECT_EQ(Read(f.ini, "k7"), "again");
}

}  // namespace
