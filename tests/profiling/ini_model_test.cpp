// The INI model's own bookkeeping: sections larger than the ones searched in
// turn (their values found through a hash table), many sections, values
// written over texts of the file, sections removed ahead of a topic handle.
// Each case checks both the text written back and what every name reads.
// The bytes the model writes for a file in UTF-8 or UTF-16 read back as the
// text it holds, whatever the file held.
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "profiling/topic.h"
#include "profiling_fixture.h"

using mvb_test::LoadedIni;
using mvb_test::StringIni;

namespace {

using Lines = std::vector<std::pair<String, String>>;

// Lines "k0=v0" .. for names first .. last - 1.
Lines Numbered(int first, int last, const String& value = "v") {
    Lines lines;
    // Each value is the prefix plus the same number as its name: Numbered(2, 4) gives k2=v2 and
    // k3=v3. The list is empty if first is not below last.
    for (int i = first; i < last; ++i) lines.emplace_back("k" + std::to_string(i), value + std::to_string(i));
    return lines;
}

// The first list is taken by value, so calls can be nested and a shared list such as Twenty stays
// unchanged.
Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Leaves out the empty line that the store writes after each section; the test adds it when it
// builds the expected text.
String SectionText(const String& name, const Lines& lines) {
    String text = "[" + name + "]\r\n";
    for (const auto& line : lines) text += line.first + "=" + line.second + "\r\n";
    return text;
}

// The change runs on the loaded model before anything is checked. The sections field then serves
// twice, as the expected text and as the list of names to read.
struct ModelCase {
    const char* what;
    String text;
    std::function<void(StringIni&)> change;
    // The sections afterwards, in order, with their lines.
    std::vector<std::pair<String, Lines>> sections;
};

// GoogleTest finds this by argument-dependent lookup and names a failed case by its description;
// otherwise it would print the bytes of the structure.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.what; }

class IniModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(IniModel, WritesAndReadsWhatTheChangesLeft) {
    const ModelCase& c = GetParam();
    LoadedIni f(c.text);
    c.change(f.ini);
    String expected;
    for (const auto& section : c.sections) expected += SectionText(section.first, section.second) + "\r\n";
    EXPECT_EQ(f.Written(), expected) << c.what;
    // The first pass reads the model as the changes left it, the second the model parsed again
    // from the flushed text. An index that no longer fits its lines would show in the first.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& section : c.sections) {
            f.ini.SetTopic(section.first);
            // Only names that should exist are read here; a deleted value that is still there is
            // caught by the comparison of the whole text above.
            for (const auto& line : section.second) {
                String out;
                f.ini.ReadString(line.first, out);
                EXPECT_EQ(out, line.second) << c.what << ": " << section.first << "/" << line.first;
            }
        }
        // The same after the text has been written and read again.
        f.ini.Flush();
        f.ini.Load();
    }
}

// The names k0 to k19, meant to exceed the size up to which a section's lines are searched in
// turn.
const Lines Twenty = Numbered(0, 20);

// In the merging case the later section lists k10 before k3, yet both keep the places they had in
// the first section, and only the unknown z goes to the end, after k19.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniModel,
    ::testing::Values(
        ModelCase{"a large section: a value deleted, one written again, one added",
                  SectionText("A", Twenty) + SectionText("B", Numbered(0, 2)),
                  [](StringIni& ini) {
                      // Rewritten values stay where they are, deleted ones close the gap and new
                      // ones go last: k0, k2 to k4, k6 to k18, k19, n. The deletion of k5 comes
                      // first, so k19 must be found after the lines behind k5 have moved up.
                      ini.SetTopic("A");
                      ini.DeleteValue("k5");
                      ini.WriteString("k19", "new");
                      ini.WriteString("k0", "first");
                      ini.WriteString("n", "x");
                      ini.DeleteValue("k1");
                  },
                  {{"A", Join(Join(Join({{"k0", "first"}}, Numbered(2, 5)), Numbered(6, 19)),
                              {{"k19", "new"}, {"n", "x"}})},
                   {"B", Numbered(0, 2)}}},
        ModelCase{"a large section merged with a later one of the same name",
                  SectionText("A", Twenty) + "[B]\nb=1\n[a]\nk10=X\nz=1\nk3=Y\n",
                  [](StringIni&) {},
                  {{"A", Join(Join(Join(Join(Numbered(0, 3), {{"k3", "Y"}}), Numbered(4, 10)),
                                   Join({{"k10", "X"}}, Numbered(11, 20))),
                              {{"z", "1"}})},
                   {"B", {{"b", "1"}}}}},
        ModelCase{"many sections, every one found, one removed from the middle",
                  [] {
                      // Built by a lambda called on the spot, giving S0 to S299 with one value
                      // each.
                      String text;
                      for (int s = 0; s < 300; ++s) text += SectionText("S" + std::to_string(s), {{"k", "v"}});
                      return text;
                  }(),
                  [](StringIni& ini) {
                      // The lower-case name must find "S150". Once it is gone the 149 sections
                      // behind it move up by one, and the write to S299 checks that the last of
                      // them is still found.
                      ini.SetTopic("s150");
                      ini.DeleteTopic();
                      ini.SetTopic("S299");
                      ini.WriteString("k", "last");
                  },
                  [] {
                      std::vector<std::pair<String, Lines>> sections;
                      // Leaves out 150, so 299 sections are expected, the last one with the
                      // changed value.
                      for (int s = 0; s < 300; ++s)
                          if (s != 150) sections.push_back({"S" + std::to_string(s), {{"k", s == 299 ? "last" : "v"}}});
                      return sections;
                  }()},
        ModelCase{"a topic handle keeps its section when sections before it are removed",
                  "[A]\na=1\n[A\\Sub]\ns=1\n[C]\nc=1\n",
                  [](StringIni& ini) {
                      // The handle is opened while C is the third section. Deleting topic A also
                      // removes "A\Sub", which makes C the first; reading, writing and deleting
                      // through the handle must still reach it.
                      mvb::Topic* c = ini.OpenRootTopic("C");
                      ini.SetTopic("A");
                      ini.DeleteTopic();
                      String out;
                      c->ReadString("c", out);
                      EXPECT_EQ(out, "1");
                      c->WriteString("d", "2");
                      c->DeleteValue("c");
                  },
                  {{"C", {{"d", "2"}}}}}));

TEST(IniModelTexts, AValueWrittenManyTimesReadsItsLastText) {
    // Written texts reuse their room; reads and the text written back see
    // the last one, whether the first came from the file or not.
    LoadedIni f("[A]\nfile=from the file\n");
    // One name comes from the loaded text and one exists only in memory, so both ways of storing a
    // text are replaced over and over.
    f.ini.SetTopic("A");
    for (int i = 0; i < 1000; ++i) {
        // Up to 39 letters are appended, so a new text is now longer, now shorter than the one
        // before, for example 39 letters at i = 39 and none at i = 40.
        f.ini.WriteString("file", "text " + std::to_string(i) + String(i % 40, 'x'));
        f.ini.WriteString("new", std::to_string(i));
        // Deleting in every third round makes the next write add the value anew. The last deletion
        // is at i = 997, so the value exists at the end and reads 999.
        if (i % 3 == 1) f.ini.DeleteValue("new");
    }
    String out;
    f.ini.ReadString("file", out);
    EXPECT_EQ(out, "text 999" + String(999 % 40, 'x'));
    EXPECT_EQ(f.Written(), "[A]\r\nfile=" + out + "\r\nnew=999\r\n\r\n");
}

// A piece of a file's text in UTF-8 and in UTF-16; the last ones are not
// well formed (a stray byte, a cut sequence, a lone surrogate).
struct Token {
    std::string utf8;
    std::u16string utf16;
};

const std::vector<Token>& Tokens() {
    static const std::vector<Token> tokens = {
        {"[", u"["}, {"]", u"]"}, {"=", u"="}, {"\"", u"\""}, {" ", u" "}, {"\t", u"\t"}, {"\r", u"\r"},
        {"\n", u"\n"}, {"\r\n", u"\r\n"}, {";", u";"}, {"k", u"k"}, {"Sect", u"Sect"},
        {"\xC3\xA4", u"\u00E4"}, {"\xCE\xB1\xCE\xB2", u"\u03B1\u03B2"}, {"\xE4\xB8\x8A", u"\u4E0A"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, {"e\xCC\x81", u"e\u0301"}, {"=\xCC\xB8", u"=\u0338"},
        {"\xFF", std::u16string(1, char16_t(0xD800))}, {"\xE4\xB8", std::u16string(1, char16_t(0xDC00))},
        // Decoded as one character at the end of the text, as two before
        // a line end.
        {"\xF4\xB8\xB8", std::u16string(1, char16_t(0xDBFF))}};
    return tokens;
}

String Utf16Bytes(const std::u16string& units, bool bigEndian) {
    String out;
    for (char16_t u : units) {
        out += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
        out += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
    }
    return out;
}

TEST(IniModelEncode, TheBytesWrittenReadBackAsTheTextTheModelHolds) {
    using E = mvb::IniEncoding;
    std::mt19937 random(20240601);
    for (int round = 0; round < 400; ++round) {
        std::string utf8;
        std::u16string utf16;
        const int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            const Token& token = Tokens()[random() % Tokens().size()];
            utf8 += token.utf8;
            utf16 += token.utf16;
        }
        if (random() % 20 == 0) {  // a zero unit: a NUL character of the text
            utf8.insert(utf8.size() / 2, 1, '\0');
            utf16.insert(utf16.size() / 2, 1, u'\0');
        }
        for (E encoding : {E::Utf8Mark, E::Utf16LeMark, E::Utf16BeMark}) {
            const String bytes = encoding == E::Utf8Mark      ? "\xEF\xBB\xBF" + utf8
                                 : encoding == E::Utf16LeMark ? "\xFF\xFE" + Utf16Bytes(utf16, false)
                                                              : "\xFE\xFF" + Utf16Bytes(utf16, true);
            mvb::IniModel model;
            model.Parse(mvb::ProfilingIni::DecodeText(bytes.data(), bytes.size()), bytes, encoding);
            auto check = [&](const char* when) {
                const String written = model.Encode();
                ASSERT_EQ(mvb::ProfilingIni::EncodingOf(written.data(), written.size()), encoding);
                EXPECT_EQ(mvb::ProfilingIni::DecodeText(written.data(), written.size()), model.Serialize())
                    << when << ", round " << round << ", encoding " << static_cast<int>(encoding);
            };
            check("as read");
            // Changes: values written over texts of the file, values added
            // and removed, a section added and one removed.
            for (std::size_t s = 0; s < model.SectionCount(); ++s) {
                for (std::size_t e = 0; e < model.ValueCount(s); ++e) {
                    const String name(model.ValueName(s, e));
                    if (random() % 3 == 0) model.SetValue(s, name, "=new \xE4");
                }
                if (random() % 2 == 0) model.SetValue(s, "added\xE9", "=1");
                if (model.ValueCount(s) > 0 && random() % 4 == 0)
                    model.EraseValue(s, String(model.ValueName(s, 0)));
            }
            model.AddSection("Added \xE4");
            model.SetValue(model.SectionCount() - 1, "k", "=v");
            if (model.SectionCount() > 1) model.RemoveSections({0});
            check("after changes");
        }
    }
}

}  // namespace
