// Topic handles of the INI back-ends and the shared topic operations.
#include <gtest/gtest.h>

#include "profiling/topic_ini.h"
#include "profiling/value_text.h"
#include "profiling_fixture.h"

using mvb::TextList;
using mvb_test::CrLf;
using mvb_test::LoadedIni;

namespace {

// A reversible transformation for the tests: each character XOR 0x5A,
// written as two hexadecimal digits, so the stored text holds no NULs.
class TestCipher : public mvb::TopicCipher {
public:
    // Works byte by byte: 'a' (0x61) becomes the two digits of 0x3B, and a padding NUL those of
    // 0x5A. Both directions log the name they are given, so a test can check which name reached
    // the cipher.
    void Encode(const String& name, String& text) override {
        names.push_back(name);
        String out;
        for (char c : text) out += mvb::HexText(String(1, static_cast<char>(c ^ 0x5A)).data(), 1);
        text = out;
    }
    void Decode(const String& name, String& text) override {
        names.push_back(name);
        String out;
        // Takes two digits per character; an odd digit at the end would be dropped.
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
            out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16) ^ 0x5A);
        text = out;
    }
    TextList names;
};

TEST(TopicIni, ReadStringLeavesTheCallersTextAsDefault) {
    LoadedIni f("[A]\nk=\nb=  \nv= 1\n");
    mvb::Topic* t = f.ini.OpenRootTopic("a");
    // A missing name, an empty value and a value of blanks alone all count as "nothing stored", so
    // the caller's text survives each of them.
    for (const char* name : {"missing", "k", "b"}) {
        String text = "default";
        t->ReadString(name, text);
        EXPECT_EQ(text, "default") << name;
    }
    String text = "default";
    // Blanks around the name are ignored, and the blank before the stored 1 is not part of the
    // value.
    t->ReadString(" v ", text);
    EXPECT_EQ(text, "1");
    EXPECT_EQ(t->ReadUInt("v"), 1u);
    EXPECT_EQ(t->ReadUInt("missing"), 0u);
}

TEST(TopicIni, OpenRootTopicCreatesTheSectionAndWritesReachTheFile) {
    mvb::ProfilingIniMemBuff ini;
    mvb::Topic* t = ini.OpenRootTopic("T");
    EXPECT_TRUE(ini.Modified());
    t->WriteString(" k ", "v");
    t->WriteString(";c", "x");  // a topic stores every value with "="
    t->WriteUIntArray("l", {1, 2});
    std::vector<std::uint32_t> list;
    t->ReadUIntArray("l", list);
    EXPECT_EQ(list, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(ini.Serialize(), CrLf({"[T]", "k=v", ";c=x", "l=1,2", ""}));
    // Another spelling of the name opens the same section.
    TextList same, names;
    // The handles for "t" and "T" must list the same names, and the section order must still hold
    // one entry in its first spelling.
    ini.OpenRootTopic("t")->EnumValues(same);
    t->EnumValues(names);
    EXPECT_EQ(same, names);
    EXPECT_EQ(ini.SectionOrder(), (TextList{"T"}));
}

TEST(TopicIni, DeleteValueLeavesAnEmptyNameThatIsNotWritten) {
    LoadedIni f("[A]\na=1\nk=2\nb=3\n");
    mvb::Topic* t = f.ini.OpenRootTopic("A");
    t->DeleteValue("k");
    TextList names;
    t->EnumValues(names);
    // The deleted entry keeps its place under an empty name, so b stays third in the list; only
    // the written text leaves it out.
    EXPECT_EQ(names, (TextList{"a", "", "b"}));
    EXPECT_FALSE(t->ValueExists("k"));
    EXPECT_EQ(f.Written(), CrLf({"[A]", "a=1", "b=3", ""}));
}

TEST(TopicIni, EveryCallTrimsBlanksAndTabsFromBothEndsOfNames) {
    mvb_test::ExpectNamesFoundByEverySpelling([] {
        auto ini = std::make_shared<mvb::ProfilingIniMemBuff>();
        mvb::Topic* t = ini->OpenRootTopic("T");
        return std::make_unique<mvb_test::NamedValuesOf<mvb::Topic>>(ini, *t);
    });
    // The shared topic operations ask ValueExists first: a name with blanks
    // around it finds the stored value too, so Exchange does not overwrite
    // it and a list is read whole.
    LoadedIni f("[A]\nv=stored\nitem1=a\nitem2=b\n");
    mvb::Topic* t = f.ini.OpenRootTopic("A");
    String value = "default";
    t->Exchange("\tv ", value);
    EXPECT_EQ(value, "stored");
    TextList items;
    t->ReadStringArray(" item", items);
    EXPECT_EQ(items, (TextList{"a", "b"}));
    EXPECT_EQ(f.Written(), CrLf({"[A]", "v=stored", "item1=a", "item2=b", ""}));
}

TEST(TopicIni, SubTopicOperationsLeaveTheOwnerAtGeneral) {
    LoadedIni f("[A]\na=1\n[A\\B]\nb=1\n[A\\B\\C]\nc=1\n");
    mvb::Topic* a = f.ini.OpenRootTopic("A");
    // Moves the owner away from General first, so the check below shows that SubTopicExists itself
    // sets the current topic back to General.
    f.ini.SetTopic("X");
    EXPECT_TRUE(a->SubTopicExists("B"));
    EXPECT_EQ(f.ini.CurrentTopic(), "General");
    EXPECT_FALSE(a->SubTopicExists("Z"));

    mvb::Topic* d = a->OpenSubTopic("D");
    EXPECT_EQ(static_cast<mvb::TopicIni*>(d)->Name(), "A\\D");
    EXPECT_EQ(f.ini.CurrentTopic(), "General");
    d->WriteString("d", "1");

    // Deleting B takes the deeper section A\B\C with it, while its sibling A\D stays.
    a->DeleteSubTopic("B");
    EXPECT_EQ(f.ini.CurrentTopic(), "General");
    EXPECT_EQ(f.Written(), CrLf({"[A]", "a=1", "", "[A\\D]", "d=1", ""}));
}

TEST(TopicIni, HandlesFollowTheirSectionThroughReloadsAndDeletion) {
    mvb::ProfilingIniMemBuff ini;
    String doc = CrLf({"[A]", "k=1"});
    ini.ImportText(doc.data(), doc.size());
    mvb::Topic* t = ini.OpenRootTopic("A");
    // The second import replaces the loaded sections while t is still held; reading 2 shows that
    // the handle reaches the reloaded section and not the old contents.
    doc = CrLf({"[A]", "k=2"});
    ini.ImportText(doc.data(), doc.size());
    String text;
    t->ReadString("k", text);
    EXPECT_EQ(text, "2");

    ini.SetTopic("A");
    ini.DeleteTopic();
    // With its section deleted the handle stays usable: a read behaves as for a missing value and
    // leaves the default.
    text = "default";
    t->ReadString("k", text);
    EXPECT_EQ(text, "default");
    t->WriteString("n", "1");  // brings the section back
    EXPECT_EQ(ini.Serialize(), CrLf({"[A]", "n=1", ""}));
}

TEST(Topic, ReadStringArrayStopsAtTheFirstGap) {
    LoadedIni f("[A]\nitem1=a\nitem2=\nitem4=d\n");
    // The old content of the list must go. item2 is empty but present, so it counts as an element;
    // item3 is missing, which ends the list before item4.
    TextList out{"stale"};
    f.ini.OpenRootTopic("A")->ReadStringArray("item", out);
    EXPECT_EQ(out, (TextList{"a", ""}));
}

TEST(Topic, ExchangeStoresTheDefaultOnceThenReadsIt) {
    mvb::ProfilingIniMemBuff ini;
    mvb::Topic* t = ini.OpenRootTopic("T");
    String value = "10";
    t->Exchange("v", value);
    EXPECT_EQ(value, "10");
    // v now holds 10 from the first call, so the new default 20 is overwritten by the stored text
    // and never written.
    value = "20";
    t->Exchange("v", value);
    EXPECT_EQ(value, "10");
    EXPECT_EQ(ini.Serialize(), CrLf({"[T]", "v=10", ""}));
}

TEST(Topic, SecureValuesArePaddedTransformedAndStoredUnderTheSecureName) {
    TestCipher cipher;
    mvb::ProfilingIniMemBuff ini;
    ini.SetCipher(&cipher);
    mvb::Topic* t = ini.OpenRootTopic("T");
    t->WriteSecure("pw", "abc");
    EXPECT_FALSE(t->ValueExists("pw"));
    String stored;
    t->ReadString("pwSecure", stored);
    // The three characters are filled up with five NULs to eight before they are encoded; reading
    // must strip them again to give "abc".
    String expected = String("abc") + String(5, '\0');
    cipher.Encode("pw", expected);
    EXPECT_EQ(stored, expected);

    String value;
    t->ReadSecure("pw", value);
    EXPECT_EQ(value, "abc");
    value = "other";
    t->ExchangeSecure("pw", value);
    EXPECT_EQ(value, "abc");
    // Exactly eight characters long, so this value comes back whole.
    value = "default!";
    t->ExchangeSecure("new", value);
    EXPECT_EQ(value, "default!");
    EXPECT_TRUE(t->ValueExists("newSecure"));
    // The cipher is given the plain name, without the "Secure" that the stored value's name
    // carries. The log also holds the "pw" of the test's own Encode call above.
    for (const String& name : cipher.names) EXPECT_TRUE(name == "pw" || name == "new") << name;
}

TEST(Topic, SecureValuesWithoutACipherStoreNothing) {
    mvb::ProfilingIniMemBuff ini;
    mvb::Topic* t = ini.OpenRootTopic("T");
    String value = "secret";
    try {
        t->WriteSecure("pw", value);
        ADD_FAILURE() << "no exception";
    } catch (const mvb::Exception& e) {
        EXPECT_NE(String(e.what()).find("secure value pw cannot be stored or read without a cipher"),
                  String::npos)
            << e.what();
    }
    EXPECT_EQ(mvb_test::ThrownCode([&] { t->ExchangeSecure("pw", value); }), 1000);
    EXPECT_EQ(value, "secret");
    // Puts a value under the secure name by hand, so that ReadSecure has something to find; it
    // must still throw and leave the caller's text alone.
    t->WriteString("pwSecure", "stored");
    EXPECT_EQ(mvb_test::ThrownCode([&] { t->ReadSecure("pw", value); }), 1000);
    EXPECT_EQ(value, "secret");
    // Once the hand-written entry is gone only the header is left, which shows that neither failed
    // call stored anything.
    t->DeleteValue("pwSecure");
    EXPECT_EQ(ini.Serialize(), CrLf({"[T]", ""}));
}

}  // namespace
