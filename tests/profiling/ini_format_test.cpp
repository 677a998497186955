// Reading and writing the INI text: the model that Load builds and the text
// that Serialize writes back.
#include <gtest/gtest.h>

#include "profiling_fixture.h"

using mvb::TextList;
using mvb_test::CrLf;
using mvb_test::LoadedIni;

namespace {

// A section that is absent gives an empty list, just like one without lines. Looking up with find
// keeps the check from adding an entry to the model.
TextList Order(const mvb::ProfilingIni& ini, const String& section) {
    auto it = ini.ValueOrder().find(section);
    return it == ini.ValueOrder().end() ? TextList{} : it->second;
}

// Returns the stored text with its separator: "x = 1" gives "= 1", and a line without "=" gives an
// empty string. The two markers keep a missing section or value apart from such an empty text.
String Raw(const mvb::ProfilingIni& ini, const String& section, const String& name) {
    auto s = ini.Sections().find(section);
    if (s == ini.Sections().end()) return "<no section>";
    auto v = s->second.find(name);
    return v == s->second.end() ? "<no value>" : v->second;
}

TEST(IniFormat, ValueLinesKeepTheTextAfterTheFirstEqualsSign) {
    LoadedIni f("[A]\nx = 1\n;note\ny=2\n");
    EXPECT_EQ(f.ini.SectionOrder(), (TextList{"A"}));
    // The order list holds comment lines too, as names, so that writing can put them back in their
    // place.
    EXPECT_EQ(Order(f.ini, "A"), (TextList{"x", ";note", "y"}));
    EXPECT_EQ(Raw(f.ini, "A", "x"), "= 1");
    EXPECT_EQ(Raw(f.ini, "A", ";note"), "");
    EXPECT_EQ(f.Written(), CrLf({"[A]", "x= 1", ";note", "y=2", ""}));
}

// The sectionOrder field is what the model holds after loading, while written is the text produced
// from it; the two are checked separately because written lines also depend on the stored values.
struct LoadCase {
    const char* what;
    String text;
    TextList sectionOrder;
    String written;
};

class IniLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(IniLoad, BuildsTheModelAndWritesItBack) {
    const LoadCase& c = GetParam();
    LoadedIni f(c.text);
    EXPECT_EQ(f.ini.SectionOrder(), c.sectionOrder) << c.what;
    EXPECT_EQ(f.Written(), c.written) << c.what;
    // Even when the written form differs from the text loaded, as with merged sections, loading
    // alone is not a change to be saved.
    EXPECT_FALSE(f.ini.Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniLoad,
    ::testing::Values(
        LoadCase{"lines before the first header go to the first section", "a=1\n[S]\nb=2\n",
                 {"S"}, CrLf({"[S]", "a=1", "b=2", ""})},
        LoadCase{"an empty last section is dropped", "[A]\nk=v\n[B]\n", {"A"},
                 CrLf({"[A]", "k=v", ""})},
        LoadCase{"a last section with a value is kept", "[A]\nk=v\n[B]\nm=n\n", {"A", "B"},
                 CrLf({"[A]", "k=v", "", "[B]", "m=n", ""})},
        LoadCase{"an empty section between others is kept", "[A]\n[B]\nx=1", {"A", "B"},
                 CrLf({"[A]", "", "[B]", "x=1", ""})},
        LoadCase{"headers differing in case are one section, merged into the first",
                 "[A]\nk=1\n[a]\nk=2\n", {"A"}, CrLf({"[A]", "k=2", ""})},
        LoadCase{"a repeated section keeps the keys only the earlier one has and takes the later values",
                 "[Keep]\na=1\nb=2\n[Other]\nx=1\n[keep]\nb=3\nc=4\nc=5\n[KEEP]\n[Last]\ny=1\n",
                 {"Keep", "Other", "Last"},
                 CrLf({"[Keep]", "a=1", "b=3", "c=5", "c=5", "", "[Other]", "x=1", "", "[Last]", "y=1", ""})},
        LoadCase{"a double quote before the first = leaves the line without separator",
                 "[A]\n\"x=1\"=2\n", {"A"}, CrLf({"[A]", "\"x=1\"=2", ""})},
        LoadCase{"a header without ] names the rest of the line", "[Sect\nk=v\n", {"Sect"},
                 CrLf({"[Sect]", "k=v", ""})},
        LoadCase{"text after ] is ignored", "[S] trailing\nk=v\n", {"S"},
                 CrLf({"[S]", "k=v", ""})},
        LoadCase{"CR, LF and CR LF all end lines; blanks and tabs are trimmed",
                 "\t[A] \rk=v\r\n\n  m = n \t\n", {"A"}, CrLf({"[A]", "k=v", "m= n", ""})},
        LoadCase{"a repeated name keeps its last text and every occurrence",
                 "[A]\nk=1\nj=0\nk=2\n", {"A"}, CrLf({"[A]", "k=2", "j=0", "k=2", ""})},
        LoadCase{"a value line without a name is not written", "[A]\n=5\nk=1\n", {"A"},
                 CrLf({"[A]", "k=1", ""})},
        LoadCase{"lines without any header are kept as they were read", "a=1\nb=2\n", {}, "a=1\nb=2\n"},
        LoadCase{"an empty text gives an empty model", "", {}, ""}));

// "Key" and "key" stay two values with their own texts, while "MAIN" and "main" both reach the
// section written as "Main".
TEST(IniFormat, SectionNamesCompareWithoutCaseButValueNamesWithCase) {
    LoadedIni f("[Main]\nKey=1\nkey=2\n");
    EXPECT_EQ(Raw(f.ini, "MAIN", "Key"), "=1");
    EXPECT_EQ(Raw(f.ini, "main", "key"), "=2");
    // Ä and ä: the ANSI upper-case mapping also covers letters beyond ASCII.
    LoadedIni g("[\xC4]\nk=1\n[\xE4]\nk=2\n");
    // Two headers but one section: 0xC4 and 0xE4 are the upper and lower case of one letter.
    EXPECT_EQ(g.ini.Sections().size(), 1u);
}

TEST(IniFormat, LoadReservesNothingForBracketsInsideValues) {
    // One value made of brackets: the model holds one section, and its
    // lists and maps have room for about that, not for every "[".
    LoadedIni f("[A]\nk=" + String(1 << 20, '[') + "\n");
    // The value holds 1 << 20 = 1048576 brackets. The limit of 1000 leaves room for the
    // containers' own rounding but fails if space were reserved for each bracket.
    EXPECT_EQ(f.ini.SectionOrder().size(), 1u);
    EXPECT_LT(f.ini.SectionOrder().capacity(), 1000u);
    EXPECT_LT(f.ini.Sections().bucket_count(), 1000u);
    EXPECT_LT(f.ini.ValueOrder().bucket_count(), 1000u);
}

// The inspection lists copy the model's texts: each copies only its own,
// once per change of what it shows.
TEST(IniInspection, EachListCopiesOnlyItsOwnTexts) {
    const std::size_t sections = 50, values = 4;
    String text;
    for (std::size_t s = 0; s < sections; ++s) {
        text += "[S" + std::to_string(s) + "]\n";
        for (std::size_t v = 0; v < values; ++v) text += "k" + std::to_string(v) + "=" + std::to_string(s) + "\n";
    }
    LoadedIni f(text);
    EXPECT_EQ(f.ini.InspectionTexts(), 0u);

    // Section names only; a value written into a section leaves them as
    // they are.
    EXPECT_EQ(f.ini.SectionOrder().size(), sections);
    EXPECT_EQ(f.ini.SectionOrder()[7], "S7");
    EXPECT_EQ(f.ini.InspectionTexts(), sections);
    f.ini.SetTopic("S7");
    f.ini.WriteString("k0", "new");
    EXPECT_EQ(f.ini.SectionOrder().size(), sections);
    EXPECT_EQ(f.ini.InspectionTexts(), sections);

    // The value order: a name and its lines per section.
    const std::size_t orderTexts = sections * (1 + values);
    EXPECT_EQ(f.ini.ValueOrder().at("S7"), (TextList{"k0", "k1", "k2", "k3"}));
    EXPECT_EQ(f.ini.InspectionTexts(), sections + orderTexts);

    // The sections: a name and a name and raw text per value.
    EXPECT_EQ(Raw(f.ini, "S7", "k0"), "=new");
    EXPECT_EQ(f.ini.InspectionTexts(), sections + orderTexts + sections * (1 + 2 * values));

    // Each list follows the changes it shows.
    f.ini.WriteString("added", "1");
    f.ini.SetTopic("New");
    f.ini.WriteString("n", "1");
    EXPECT_EQ(f.ini.SectionOrder().back(), "New");
    EXPECT_EQ(f.ini.SectionOrder().size(), sections + 1);
    EXPECT_EQ(Order(f.ini, "S7"), (TextList{"k0", "k1", "k2", "k3", "added"}));
    EXPECT_EQ(Raw(f.ini, "New", "n"), "=1");
    f.ini.DeleteTopic();
    EXPECT_EQ(f.ini.SectionOrder().size(), sections);
    EXPECT_EQ(Raw(f.ini, "New", "n"), "<no section>");
    EXPECT_EQ(f.ini.ValueOrder().count("New"), 0u);
}

// A back-end whose file cannot be read into memory.
struct OutOfMemoryIni : mvb::ProfilingIni {
    // Load obtains its text through this virtual method, so throwing here imitates exhausted
    // memory without using any up.
    bool ReadFileText(String&) override { throw std::bad_alloc(); }
};

TEST(IniFormat, RunningOutOfMemoryWhileLoadingIsTheStoresException) {
    OutOfMemoryIni ini;
    // The std::bad_alloc must not leave Load as it is: callers expect the store's own exception
    // with a code. The model stays empty afterwards.
    EXPECT_EQ(mvb_test::ThrownCode([&] { ini.Load(); }), 1014);
    EXPECT_TRUE(ini.Sections().empty());
    // SetFileName loads as well, so the same failure must come out of it with the same code.
    EXPECT_EQ(mvb_test::ThrownCode([&] { ini.SetFileName("any.ini"); }), 1014);
}

struct DecodeCase {
    const char* what;
    String bytes;
    String text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class IniDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(IniDecode, GivesTheAnsiText) {
    const DecodeCase& c = GetParam();
    // The length is passed along because several inputs contain zero bytes, where a plain C string
    // would end.
    EXPECT_EQ(mvb::ProfilingIni::DecodeText(c.bytes.data(), c.bytes.size()), c.text) << c.what;
}

const String Nul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Cases, IniDecode,
    ::testing::Values(
        DecodeCase{"UTF-8 with mark", "\xEF\xBB\xBF[A]\nk=\xC3\xA4\xE2\x82\xAC", "[A]\nk=\xE4\x80"},
        DecodeCase{"UTF-16 LE with mark", String("\xFF\xFE[\0A\0]\0", 8), "[A]"},
        DecodeCase{"UTF-16 BE with mark", String("\xFE\xFF\0[\0A\0]", 8), "[A]"},
        DecodeCase{"UTF-16 LE without mark", String("[\0A\0]\0", 6), "[A]"},
        DecodeCase{"UTF-16 BE without mark", String("\0[\0A", 4), "[A"},
        DecodeCase{"without mark an odd length is ANSI", String("[\0A\0]", 5), String("[\0A\0]", 5)},
        DecodeCase{"without mark a control character is ANSI", String("[\0A\0\x01\0]\0", 8),
                   String("[\0A\0\x01\0]\0", 8)},
        DecodeCase{"without mark an unpaired surrogate is ANSI", String("[\0\0\xD8]\0", 6),
                   String("[\0\0\xD8]\0", 6)},
        DecodeCase{"without mark a first line of any kind is UTF-16", String("x\0y\0", 4), "xy"},
        DecodeCase{"without mark zero bytes in both places are ANSI", String("x\0\0y", 4), String("x\0\0y", 4)},
        DecodeCase{"without mark an ANSI CR LF read as one unit is ANSI", String("x\0\r\n", 4),
                   String("x\0\r\n", 4)},
        DecodeCase{"without mark line ends beside letters are ANSI", String("=\0k\r\n=", 6), String("=\0k\r\n=", 6)},
        DecodeCase{"without mark a NUL before a CR of ANSI text is ANSI", String("[S]\r\nk=v\0\r\nj=1\r\n", 16),
                   String("[S]\r\nk=v\0\r\nj=1\r\n", 16)},
        DecodeCase{"without mark a CJK text is UTF-16 LE", String("\x0DT\x0DR=\0$P\n\0", 10), "?\?=?\n"},
        DecodeCase{"without mark a CJK text is UTF-16 BE", String("T\x0DR\x0D\0=P$\0\n", 10), "?\?=?\n"},
        DecodeCase{"ANSI unchanged", "[A]\nk=\xE4", "[A]\nk=\xE4"},
        DecodeCase{"UTF-8 without mark is taken as ANSI", "k=\xC3\xA4", "k=\xC3\xA4"},
        DecodeCase{"the first byte of the UTF-8 mark, then a zero byte: UTF-16 LE",
                   std::string("\xEF\0=\0", 4), "\xEF="},
        DecodeCase{"one byte", "x", "x"}, DecodeCase{"two zero bytes", String(2, '\0'),
                                                    String(2, '\0')}));

}  // namespace
