// The registry back-end, its topics and the facade over two registry
// back-ends (Windows build only, run under Wine). Every test works below a
// product key of its own and removes it before and afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/os/registry.h"
#include "profiling/profiling.h"
#include "profiling/profiling_win_reg.h"
#include "profiling_fixture.h"

namespace {

namespace os = mvb::os;
using mvb_test::ThrownCode;

// Checks the registry back-end from two sides: through its own interface, and through OpenedKey,
// which reads the same keys directly with the os layer. A test gets a back-end from Store() or
// sets up a facade, chooses a topic, which creates and opens the key, and only then reads or
// writes values. Path() gives the place where the result should be. All tests share this one
// product key, and Clean() deletes it around each of them, so two runs at the same time would
// remove each other's keys.
constexpr char kProduct[] = "ProfilingWinTests";

// A key below a root, opened for reading; null when it is not there.
struct OpenedKey {
    // The result code is dropped on purpose of the test: a failed open shows as a null key through
    // operator bool. The view flag is joined to the access rights; 0 leaves the process's default
    // view.
    OpenedKey(bool machine, const std::string& path, std::uint32_t view = 0) {
        os::RegistryOpen(os::RegistryRoot(machine), path.c_str(), os::kKeyRead | view, &key);
    }
    // A temporary OpenedKey lives to the end of the full expression, so its key is still open for
    // a call in the same statement, such as RemoveLink(OpenedKey(...).key, "Bad").
    ~OpenedKey() { os::RegistryClose(key); }
    explicit operator bool() const { return key != nullptr; }

    // Returns "?" when the class cannot be read, so that a missing key is not taken for a key with
    // an empty class, which some tests expect.
    std::string Class() const {
        char text[64] = {};
        std::uint32_t size = sizeof text;
        return os::RegistryKeyClass(key, text, &size) == 0 ? std::string(text, size) : "?";
    }
    // Type and bytes of a value; type 0 when it is missing.
    std::pair<std::uint32_t, std::string> Value(const std::string& name) const {
        // size goes in as the room in the buffer, so a value compared through this method has to
        // fit into 4096 bytes.
        std::uint32_t type = 0, size = 4096;
        std::string data(size, '\0');
        if (os::RegistryQuery(key, name.c_str(), &type, &data[0], &size) != 0) return {0, ""};
        // size now holds the number of bytes stored, and a stored terminator counts: the text 42
        // comes back as three bytes.
        data.resize(size);
        return {type, data};
    }

    // Public because tests pass the raw handle to MakeDeadLink and RemoveLink; the struct still
    // closes it.
    os::RegistryKey key = nullptr;
};

// A subkey that shows up in the enumeration of its parent but can be
// neither opened nor created: a link to a key whose parent does not exist
// (on Windows a key whose rights deny the user does the same).
void MakeDeadLink(os::RegistryKey parent, const char* name) {
    HKEY link = nullptr;
    // The link is volatile, so it is held in memory only and not saved with the hive. A failed
    // ASSERT leaves just this function; the calling test goes on.
    ASSERT_EQ(RegCreateKeyExA(static_cast<HKEY>(parent), name, 0, nullptr, REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr),
              ERROR_SUCCESS);
    // A link target is a native path, in which \Registry\Machine is what the Win32 calls name
    // HKEY_LOCAL_MACHINE.
    const wchar_t target[] = L"\\Registry\\Machine\\Software\\ProfilingWinTestsMissing\\Child";
    // The system looks for the target under exactly this value name and wants it without the
    // terminating null, hence one wchar_t less than the array.
    RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target),
                   sizeof target - sizeof(wchar_t));
    RegCloseKey(link);
}

// Removes such a link itself (deleting it by name would follow it).
void RemoveLink(os::RegistryKey parent, const char* name) {
    using DeleteKey = LONG(WINAPI*)(HANDLE);
    // The function is looked up in ntdll.dll at run time; if it is not found, the pointer is null
    // and the link is left alone.
    const auto deleteKey =
        reinterpret_cast<DeleteKey>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
    HKEY link = nullptr;
    // REG_OPTION_OPEN_LINK opens the link itself instead of its target. The DELETE right is all
    // that NtDeleteKey needs on the handle.
    if (deleteKey && RegOpenKeyExA(static_cast<HKEY>(parent), name, REG_OPTION_OPEN_LINK, DELETE, &link) == 0) {
        deleteKey(link);
        RegCloseKey(link);
    }
}

// Deletes depth first, because a key that still has subkeys cannot be deleted by name. A key that
// cannot be opened is either missing or a dead link, so it is handed to RemoveLink, which does
// nothing if it cannot open a link there either.
void DeleteTree(os::RegistryKey parent, const std::string& name, std::uint32_t view) {
    os::RegistryKey key = nullptr;
    if (os::RegistryOpen(parent, name.c_str(), os::kKeyReadWrite | view, &key) != 0) {
        RemoveLink(parent, name.c_str());
        return;
    }
    for (;;) {
        // Large enough for the longest key name, 255 characters, and its terminator.
        char child[256];
        std::uint32_t size = sizeof child;
        // The index stays 0 because the remaining children move up after each deletion: with
        // children A and B, asking for index 1 after A is gone would miss B. The loop therefore
        // relies on the recursive call removing the child.
        if (os::RegistryEnumKey(key, 0, child, &size) != 0) break;
        DeleteTree(key, std::string(child, size), view);
    }
    // Closed before the deletion, since Windows keeps a deleted key until the last handle to it is
    // closed.
    os::RegistryClose(key);
    os::RegistryDeleteKey(parent, name.c_str());
}

// rest is empty or starts with a backslash: Path("\\App") gives
// SOFTWARE\MORVANE\ProfilingWinTests\App, and Path("") the product key itself.
std::string Path(const std::string& rest) { return std::string("SOFTWARE\\MORVANE\\") + kProduct + rest; }

class Registry : public ::testing::Test {
protected:
    // Cleaning up front matters after a run that was killed, because TearDown never ran and its
    // keys would still be there.
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        // Covers both roots in both views, since tests write below the user and the machine root,
        // and kind 6 writes into the 32-bit view.
        for (bool machine : {false, true})
            for (std::uint32_t view : {0u, os::kKeyWow64_32}) {
                os::RegistryKey morvane = nullptr;
                // Opens the key without creating it, so a root that has none is skipped. Only the
                // product key below it is deleted; the MORVANE key stays.
                if (os::RegistryOpen(os::RegistryRoot(machine), "SOFTWARE\\MORVANE", os::kKeyReadWrite | view,
                                     &morvane) != 0)
                    continue;
                DeleteTree(morvane, kProduct, view);
                os::RegistryClose(morvane);
            }
    }
    // A back-end of the kind with the test's product and application "App".
    static std::unique_ptr<mvb::ProfilingImpl> Store(std::uint32_t kind = 2) {
        // No topic is open on return. Without a SetScope call the keys land below the user root; a
        // test that wants the machine root calls SetScope(2) before SetTopic.
        auto impl = mvb::CreateProfilingImpl(kind);
        impl->SetProduct(kProduct);
        impl->SetApplication("App");
        return impl;
    }
};

TEST_F(Registry, TopicsAreKeysOfClassSubKeyBelowTheProductKey) {
    auto store = Store();
    store->SetTopic("Options");
    // SetTopic alone has created the key; no value has been written yet.
    EXPECT_TRUE(store->TopicExists());
    EXPECT_TRUE(store->IsWritable());
    EXPECT_EQ(store->CurrentTopic(), "Options");
    OpenedKey topic(false, Path("\\App\\CurrentVersion\\Options"));
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic.Class(), "SubKey");
    // Only the topic key gets the class. The CurrentVersion key made on the way to it has none.
    EXPECT_EQ(OpenedKey(false, Path("\\App\\CurrentVersion")).Class(), "");
    EXPECT_FALSE(OpenedKey(true, Path("")));
}

// A topic key that can be neither created nor opened leaves no topic and no
// write access; the topic path stays as it was.
TEST_F(Registry, ATopicThatCannotBeOpenedIsNotWritable) {
    auto store = Store();
    store->SetTopic("Options");
    ASSERT_TRUE(store->IsWritable());
    store->SetTopic(std::string(300, 'x'));  // longer than a key name may be
    EXPECT_FALSE(store->TopicExists());
    EXPECT_FALSE(store->IsWritable());
    EXPECT_EQ(store->CurrentTopic(), "Options");
}

// After a topic or sub-topic that cannot be opened there is no current key:
// writes do nothing, reads throw, and nothing reaches the product key. The
// next topic that opens makes everything work again.
TEST_F(Registry, AFailedTopicLeavesNoKeyToActOn) {
    // Key names end at 255 characters, so the system itself refuses this one, whatever rights the
    // user has.
    const String tooLong(300, 'x');  // longer than a key name may be
    const struct {
        const char* what;
        std::function<void(mvb::ProfilingImpl&)> navigate;
    } cases[] = {
        {"SetTopic", [&](mvb::ProfilingImpl& store) { store.SetTopic(tooLong); }},
        {"EnterSubTopic", [&](mvb::ProfilingImpl& store) { store.EnterSubTopic(tooLong); }},
        {"EnterSubTopic twice", [&](mvb::ProfilingImpl& store) {
             store.EnterSubTopic(tooLong);
             // "Deeper" is a valid name, so this call would succeed if it started from any key
             // further up. It must fail because there is no current key to start from.
             store.EnterSubTopic("Deeper");
         }},
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole test, so each case has to clear away the keys of the one
        // before.
        Clean();
        auto store = Store();
        store->SetTopic("Options");
        // This value really exists below Options. The failing reads further down thus show that
        // the key is gone, not that the value is missing.
        store->WriteString("kept", "1");
        c.navigate(*store);
        EXPECT_FALSE(store->TopicExists()) << c.what;
        EXPECT_FALSE(store->IsWritable()) << c.what;
        store->WriteString("stray", "1");
        store->WriteUInt("strayNumber", 1);
        store->WriteIntArray("strayList", {1});
        // Set beforehand to show that a read that throws leaves the caller's string as it was.
        String text = "unchanged";
        EXPECT_EQ(ThrownCode([&] { store->ReadString("kept", text); }), 1147) << c.what;
        EXPECT_EQ(ThrownCode([&] { store->ReadUInt("kept"); }), 1146) << c.what;
        EXPECT_EQ(text, "unchanged") << c.what;
        EXPECT_FALSE(store->ValueExists("kept")) << c.what;
        EXPECT_NE(ThrownCode([&] { store->DeleteValue("kept"); }), -1) << c.what;
        // The list starts filled, because it has to come back empty whether the call throws or
        // returns; the test accepts both.
        mvb::TextList names = {"stale"};
        try {
            store->EnumTopics(names);
        } catch (const mvb::Exception&) {
        }
        EXPECT_TRUE(names.empty()) << c.what;
        names = {"stale"};
        try {
            store->EnumValues(names);
        } catch (const mvb::Exception&) {
        }
        EXPECT_TRUE(names.empty()) << c.what;
        // The result is used at once, so OpenTopic has to return a usable handle even without a
        // current key; the write through it must then reach no key.
        store->OpenTopic("StrayTopic")->WriteString("v", "1");

        OpenedKey product(false, Path("\\App\\CurrentVersion"));
        // CurrentVersion is the parent of the topics, where stray values would land if a missing
        // current key were replaced by the one above it.
        for (const char* name : {"stray", "strayNumber", "strayList"})
            EXPECT_EQ(product.Value(name).first, 0u) << c.what << ": " << name;
        EXPECT_FALSE(OpenedKey(false, Path("\\App\\CurrentVersion\\StrayTopic"))) << c.what;
        EXPECT_FALSE(OpenedKey(false, Path("\\App\\CurrentVersion\\Options\\StrayTopic"))) << c.what;
        OpenedKey options(false, Path("\\App\\CurrentVersion\\Options"));
        EXPECT_EQ(options.Value("kept").first, std::uint32_t(os::RegSz)) << c.what;
        EXPECT_EQ(options.Value("stray").first, 0u) << c.what;

        store->SetTopic("Options");
        EXPECT_TRUE(store->IsWritable()) << c.what;
        store->ReadString("kept", text);
        EXPECT_EQ(text, "1") << c.what;
    }
}

TEST_F(Registry, VersionModeTwoDropsTheVersionLevel) {
    mvb::Profiling facade;
    facade.kind = 2;
    facade.SetMode(3);
    facade.SetProduct(kProduct);
    facade.SetApplication("App");
    // Comes before SetTopic, which builds the path: App\Options instead of
    // App\CurrentVersion\Options.
    facade.SetVersionMode(2);
    facade.SetTopic("Options");
    EXPECT_TRUE(OpenedKey(false, Path("\\App\\Options")));
    EXPECT_FALSE(OpenedKey(false, Path("\\App\\CurrentVersion")));
}

TEST_F(Registry, ValuesKeepTheirTypes) {
    auto store = Store();
    store->SetTopic("Values");
    store->WriteUInt("dword", 1);
    // The value already exists as a number, so the text is converted and the type kept: 42 is
    // 0x2A, stored low byte first as 2A 00 00 00. The same text under the new name "text" becomes
    // a string.
    store->WriteString("dword", "42");
    store->WriteString("text", "42");
    store->WriteInt("minus", -1);
    store->WriteUInt64("qword", 0x1122334455667788ull);
    store->WriteUInt("seven", 7);
    OpenedKey key(false, Path("\\App\\CurrentVersion\\Values"));
    EXPECT_EQ(key.Value("dword"), std::make_pair(std::uint32_t(os::RegDword), std::string("\x2A\0\0\0", 4)));
    EXPECT_EQ(key.Value("text"), std::make_pair(std::uint32_t(os::RegSz), std::string("42\0", 3)));
    EXPECT_EQ(key.Value("qword").first, std::uint32_t(os::RegQword));
    EXPECT_EQ(store->ReadInt("minus"), -1);
    EXPECT_EQ(store->ReadUInt64("qword"), 0x1122334455667788ull);
    String text;
    // Reading a number as text is allowed and gives its decimal digits. The reverse, ReadUInt on a
    // text value, throws.
    store->ReadString("seven", text);
    EXPECT_EQ(text, "7");
    store->WriteString("long", String(1000, 'x'));
    store->ReadString("long", text);
    EXPECT_EQ(text, String(1000, 'x'));
}

// Numeric reads and DeleteValue report 1146, ReadString reports 1147. Numeric reads are strict
// about the stored type: the text "1" is not parsed, and a 32-bit value is not widened for
// ReadUInt64.
TEST_F(Registry, MissingOrMistypedValuesThrow) {
    auto store = Store();
    store->SetTopic("Values");
    store->WriteString("text", "1");
    store->WriteUInt("dword", 1);
    String text;
    struct Case {
        const char* what;
        std::function<void()> call;
        std::int64_t code;
    } cases[] = {
        {"ReadUInt missing", [&] { store->ReadUInt("missing"); }, 1146},
        {"ReadString missing", [&] { store->ReadString("missing", text); }, 1147},
        {"ReadUInt of text", [&] { store->ReadUInt("text"); }, 1146},
        {"ReadUInt64 of dword", [&] { store->ReadUInt64("dword"); }, 1146},
        {"DeleteValue missing", [&] { store->DeleteValue("missing"); }, 1146},
        {"ReadIntArray of text", [&] {
             std::vector<std::int32_t> list;
             store->ReadIntArray("text", list);
         }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ThrownCode(c.call), c.code) << c.what;
}

TEST_F(Registry, MissingListsAreReplacedByTheDefaultWhichIsWritten) {
    auto store = Store();
    store->SetTopic("Lists");
    // The list is input and output: it carries the default in. As the value is missing, the
    // default stays in the list and is also stored, four bytes per number, low byte first.
    std::vector<std::uint32_t> list = {1, 2};
    store->ReadUIntArray("uints", list);
    EXPECT_EQ(list, (std::vector<std::uint32_t>{1, 2}));
    OpenedKey key(false, Path("\\App\\CurrentVersion\\Lists"));
    EXPECT_EQ(key.Value("uints"),
              std::make_pair(std::uint32_t(os::RegBinary), std::string("\x01\0\0\0\x02\0\0\0", 8)));
    // An empty default is not written, so the value stays missing after the read.
    std::vector<std::int32_t> empty;
    store->ReadIntArray("ints", empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(store->ValueExists("ints"));

    // 300 numbers from -150 to 149 take 1200 bytes, which checks both a longer value and the sign.
    std::vector<std::int32_t> many(300);
    for (int i = 0; i < 300; ++i) many[static_cast<std::size_t>(i)] = i - 150;
    store->WriteIntArray("many", many);
    // The old element must vanish: a stored list replaces the contents and is not appended to
    // them.
    std::vector<std::int32_t> back = {9};
    store->ReadIntArray("many", back);
    EXPECT_EQ(back, many);
}

TEST_F(Registry, LeavingASubTopicReopensTheParent) {
    auto store = Store();
    store->SetTopic("Options");
    store->EnterSubTopic("B");
    store->EnterSubTopic("C");
    store->LeaveSubTopic();
    EXPECT_EQ(store->CurrentTopic(), "B");
    // CurrentTopic() only reports a name; the write proves that the open key is B's again and not
    // C's.
    store->WriteString("here", "1");
    // first is the value type, and 1 is REG_SZ.
    EXPECT_EQ(OpenedKey(false, Path("\\App\\CurrentVersion\\Options\\B")).Value("here").first, 1u);
}

TEST_F(Registry, DeleteTopicRemovesTheWholeTree) {
    auto store = Store();
    store->SetTopic("Options");
    store->WriteString("keep", "1");
    store->EnterSubTopic("T");
    store->WriteString("a", "1");
    store->EnterSubTopic("U");
    store->WriteUInt("b", 2);
    store->EnterSubTopic("V");
    store->WriteString("c", "3");
    store->LeaveSubTopic();
    store->LeaveSubTopic();
    // The current topic is T here, with U and V nested below it. Afterwards its parent is current
    // and open again, so ValueExists("keep") is answered from Options.
    store->DeleteTopic();
    EXPECT_EQ(store->CurrentTopic(), "Options");
    EXPECT_FALSE(OpenedKey(false, Path("\\App\\CurrentVersion\\Options\\T")));
    EXPECT_TRUE(store->ValueExists("keep"));
    mvb::TextList names;
    store->EnumTopics(names);
    EXPECT_TRUE(names.empty());
}

// A child of the topic that can be neither entered nor created stops the
// deletion with 1146 there; nothing outside the topic is touched, even a
// top-level topic named like a later child, and the topic stays current.
TEST_F(Registry, DeleteTopicStopsAtAChildItCannotEnter) {
    auto store = Store();
    store->SetTopic("Later");
    store->WriteString("outside", "1");
    store->EnterSubTopic("Sub");
    store->WriteString("outsideSub", "2");
    store->SetTopic("Options");
    store->EnterSubTopic("Doomed");
    store->WriteString("v", "1");
    store->EnterSubTopic("Later");
    store->WriteString("inside", "3");
    store->LeaveSubTopic();
    {
        OpenedKey doomed(false, Path("\\App\\CurrentVersion\\Options\\Doomed"));
        // The block around this closes the handle to Doomed before DeleteTopic works on that key.
        MakeDeadLink(doomed.key, "Bad");  // enumerated before "Later"
    }
    EXPECT_EQ(ThrownCode([&] { store->DeleteTopic(); }), 1146);
    EXPECT_EQ(store->CurrentTopic(), "Doomed");
    EXPECT_TRUE(store->TopicExists());

    // This handle stays open across both deletions. A query through it would fail if the key had
    // been deleted in between.
    OpenedKey later(false, Path("\\App\\CurrentVersion\\Later"));
    EXPECT_EQ(later.Value("outside").first, std::uint32_t(os::RegSz));
    EXPECT_EQ(OpenedKey(false, Path("\\App\\CurrentVersion\\Later\\Sub")).Value("outsideSub").first,
              std::uint32_t(os::RegSz));
    EXPECT_TRUE(OpenedKey(false, Path("\\App\\CurrentVersion\\Options\\Doomed")));
    EXPECT_TRUE(OpenedKey(false, Path("\\App\\CurrentVersion\\Options\\Doomed\\Later")));

    // Once the child is gone the same call deletes the topic.
    RemoveLink(OpenedKey(false, Path("\\App\\CurrentVersion\\Options\\Doomed")).key, "Bad");
    store->DeleteTopic();
    EXPECT_EQ(store->CurrentTopic(), "Options");
    EXPECT_FALSE(OpenedKey(false, Path("\\App\\CurrentVersion\\Options\\Doomed")));
    EXPECT_EQ(later.Value("outside").first, std::uint32_t(os::RegSz));
}

TEST_F(Registry, EnumeratesSubKeysAndValueNames) {
    auto store = Store();
    store->SetTopic("Options");
    store->WriteString("x", "1");
    store->WriteUInt("y", 2);
    // Value names may be longer than key names, so the write is accepted, but EnumValues leaves
    // the name out.
    store->WriteString(String(300, 'n'), "too long a name to list");
    store->EnterSubTopic("A");
    // Entering created the key and leaving does not remove it, so A is listed although it holds
    // nothing.
    store->LeaveSubTopic();
    store->EnterSubTopic("B");
    store->LeaveSubTopic();
    mvb::TextList names = {"stale"};
    store->EnumTopics(names);
    EXPECT_EQ(names, (mvb::TextList{"A", "B"}));
    store->EnumValues(names);
    EXPECT_EQ(names, (mvb::TextList{"x", "y"}));
}

TEST_F(Registry, TopicHandlesOwnTheirKeys) {
    auto store = Store();
    store->SetTopic("Options");
    mvb::Topic* topic = store->OpenTopic("Sub");
    topic->WriteString("k", "v");
    topic->WriteUInt("n", 5);
    EXPECT_EQ(topic->ReadUInt("n"), 5u);
    OpenedKey sub(false, Path("\\App\\CurrentVersion\\Options\\Sub"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub.Class(), "SubKey");
    // The handle reports the topic that was current in the store, not the name "Sub" it was opened
    // with.
    EXPECT_EQ(static_cast<mvb::TopicWinReg*>(topic)->Name(), "Options");

    mvb::Topic* deeper = topic->OpenSubTopic("Deeper");
    deeper->WriteString("d", "1");
    EXPECT_TRUE(topic->SubTopicExists("Deeper"));
    EXPECT_TRUE(OpenedKey(false, Path("\\App\\CurrentVersion\\Options\\Sub\\Deeper")));
    // Opening creates the key, which gives Deeper the subkey that blocks its deletion. Leaf has to
    // go first, then Deeper can be deleted.
    deeper->OpenSubTopic("Leaf");
    EXPECT_EQ(ThrownCode([&] { topic->DeleteSubTopic("missing"); }), 1146);
    EXPECT_EQ(ThrownCode([&] { topic->DeleteSubTopic("Deeper"); }), 1146);  // it has a subkey
    deeper->DeleteSubTopic("Leaf");
    topic->DeleteSubTopic("Deeper");
    EXPECT_FALSE(topic->SubTopicExists("Deeper"));
    mvb::Topic* root = store->OpenRootTopic("Root");
    // The value does not exist yet, so this read stores the default {3}, which the checks below
    // then find.
    std::vector<std::uint32_t> list = {3};
    root->ReadUIntArray("list", list);
    EXPECT_TRUE(root->ValueExists("list"));
    std::vector<String> names;
    root->EnumValues(names);
    EXPECT_EQ(names, (std::vector<String>{"list"}));
    EXPECT_TRUE(store->Flush());
}

TEST_F(Registry, Kind6UsesThe32BitView) {
    auto store = Store(6);
    // Scope 2 selects the machine root. It is set before the topic because Windows keeps separate
    // 32-bit and 64-bit copies of the SOFTWARE key there.
    store->SetScope(2);
    store->SetTopic("Options");
    store->WriteUInt("v", 1);
    EXPECT_TRUE(OpenedKey(true, Path("\\App\\CurrentVersion\\Options"), os::kKeyWow64_32));
    EXPECT_FALSE(OpenedKey(true, Path("\\App\\CurrentVersion\\Options")));
    auto native = Store(2);
    native->SetScope(2);
    native->SetTopic("Options");
    // SetTopic gave the native store a key of its own in the other view, so the 32-bit store's
    // value is not in it.
    EXPECT_FALSE(native->ValueExists("v"));
}

TEST_F(Registry, FacadeInModeOneHasAUserAndAMachineBackEnd) {
    mvb::Profiling facade;
    facade.kind = 2;
    facade.SetMode(1);
    facade.SetProduct(kProduct);
    facade.SetApplication("App");
    facade.SetTopic("A");
    EXPECT_TRUE(OpenedKey(false, Path("\\App\\CurrentVersion\\A")));
    EXPECT_TRUE(OpenedKey(true, Path("\\App\\CurrentVersion\\A")));

    // Written past the facade, to show that its ReadString asks the user back-end only and does
    // not fall back to the machine one.
    facade.machineImpl->WriteString("only", "machine");
    String out = "kept";
    EXPECT_EQ(ThrownCode([&] { facade.ReadString("only", out); }), 1147);
    facade.userImpl->WriteString("only", "user");
    facade.ReadString("only", out);
    EXPECT_EQ(out, "user");

    // Topic handles go the other way: the facade opens them in the machine back-end.
    facade.OpenTopic("Sub")->WriteString("where", "machine");
    // Eight bytes: the seven letters and the stored terminator.
    EXPECT_EQ(OpenedKey(true, Path("\\App\\CurrentVersion\\A\\Sub")).Value("where").second, String("machine\0", 8));
    EXPECT_FALSE(OpenedKey(false, Path("\\App\\CurrentVersion\\A\\Sub")));
}

TEST_F(Registry, ScopingAgainClosesTheKeysAndForgetsTheTopic) {
    mvb::Profiling facade;
    facade.kind = 2;
    facade.SetMode(3);
    facade.SetProduct(kProduct);
    facade.SetApplication("App");
    facade.SetTopic("A");
    EXPECT_TRUE(facade.userImpl->TopicExists());
    // Setting the same mode again is enough to drop the open key and the topic name, so a caller
    // has to call SetTopic again before using values.
    facade.SetMode(3);
    EXPECT_FALSE(facade.userImpl->TopicExists());
    EXPECT_EQ(facade.userImpl->CurrentTopic(), "");
}

}  // namespace
