// mvb::DllLoader against the simulated runtime, which this program finds on
// its search path from the start. No other code of this program keeps the
// runtime loaded, so whether it is loaded shows the loader's references.
#include "runtime/dll_loader.h"

#include <gtest/gtest.h>

#include "base/os/dynlib.h"
#include "tests/sim/sim_support.h"

namespace {

constexpr const char* kMain = "TzWin64.dll";
constexpr const char* kExt = "TzExt64.dll";

// True while anything in the process holds the library, be it a loader or a probe.
bool Loaded(const char* name) { return mvb::os::LibraryIsLoaded(name); }

struct ExtensionCase {
    const char* path;
    const char* extension;
    const char* expected;
};

class ExtensionStep : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionStep, ReplacesTheExtensionOfTheLastComponent) {
    EXPECT_EQ(mvb::ReplaceExtension(GetParam().path, GetParam().extension), GetParam().expected);
}

// A dot in a folder name is no extension, so old.dir/TzExt64 gains one and the folder stays as it
// is. Of several dots in the last component only the last counts: a.b.c gives a.b.dll. A trailing
// dot is an empty extension and is not doubled, nor is a dot given with the new extension. After a
// closing separator the last component is empty and becomes .dll.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtensionStep,
    ::testing::Values(ExtensionCase{"TzExt64", "dll", "TzExt64.dll"},
                      ExtensionCase{"TzExt64.old", "dll", "TzExt64.dll"},
                      ExtensionCase{"TzExt64.dll", "dll", "TzExt64.dll"},
                      ExtensionCase{"old.dir\\TzExt64", "dll", "old.dir\\TzExt64.dll"},
                      ExtensionCase{"old.dir/TzExt64", "dll", "old.dir/TzExt64.dll"},
                      ExtensionCase{"old.dir\\TzExt64.x", "dll", "old.dir\\TzExt64.dll"},
                      ExtensionCase{"a.b.c", "dll", "a.b.dll"},
                      ExtensionCase{"name.", "dll", "name.dll"},
                      ExtensionCase{"dir.d\\", "dll", "dir.d\\.dll"},
                      ExtensionCase{"", "dll", ".dll"},
                      ExtensionCase{"TzExt64", ".dll", "TzExt64.dll"}));

TEST(DllLoader, LoadKeepsTheNameOrAppliesTheExtensionStep) {
    mvb::DllLoader loader;
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(loader.Path(), "");

    ASSERT_TRUE(loader.Load(kMain, false));
    EXPECT_EQ(loader.Path(), kMain);
    EXPECT_TRUE(loader.IsLoaded());

    // The same loader takes a second library without an Unload between. Finding TzxGetLastError
    // shows that the extended runtime is now the one held.
    ASSERT_TRUE(loader.Load("TzExt64", true));
    EXPECT_EQ(loader.Path(), kExt);
    EXPECT_NE(loader.EntryByName("TzxGetLastError"), nullptr);
}

TEST(DllLoader, FailedLoadKeepsTheTriedNameAndALaterLoadStartsAfresh) {
    mvb::DllLoader loader;
    // The extension is replaced before the load is tried, so Path reports the .dll name and not
    // the .old one passed in.
    EXPECT_FALSE(loader.Load("NoSuchRuntime.old", true));
    EXPECT_EQ(loader.Path(), "NoSuchRuntime.dll");
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_FALSE(loader.Load(nullptr, false));
    EXPECT_FALSE(loader.Load("", false));
    EXPECT_FALSE(loader.IsLoaded());

    EXPECT_TRUE(loader.Load(kMain, false));
    EXPECT_TRUE(loader.IsLoaded());
}

TEST(DllLoader, EntriesByOrdinalAndByName) {
    mvb::DllLoader loader;
    EXPECT_EQ(loader.EntryByOrdinal(20), nullptr);  // nothing held
    EXPECT_EQ(loader.EntryByName("TzmQueryNetServer"), nullptr);
    ASSERT_TRUE(loader.Load(kMain, false));

    const auto entry20 = loader.EntryByOrdinal(20);
    ASSERT_NE(entry20, nullptr);
    EXPECT_NE(loader.EntryByOrdinal(72), nullptr);
    EXPECT_NE(loader.EntryByOrdinal(72), entry20);
    EXPECT_EQ(loader.EntryByOrdinal(21), nullptr);
    // Only the low 16 bits of an ordinal count.
    EXPECT_EQ(loader.EntryByOrdinal(0x10000u + 20), entry20);
    // 20 is 0x14, so this ordinal is 0xABCD0014, and its low 16 bits are 0x14 again.
    EXPECT_EQ(loader.EntryByOrdinal(0xABCD0000u + 20), entry20);
    // The low 16 bits of 0x10000 are 0, so both sides ask for ordinal 0, whatever that yields.
    EXPECT_EQ(loader.EntryByOrdinal(0x10000u), loader.EntryByOrdinal(0));

    EXPECT_NE(loader.EntryByName("TzmQueryNetServer"), nullptr);
    EXPECT_EQ(loader.EntryByName("TzmNoSuchEntry"), nullptr);
    EXPECT_EQ(loader.EntryByName(""), nullptr);
    EXPECT_EQ(loader.EntryByName(nullptr), nullptr);
    EXPECT_TRUE(loader.IsLoaded());  // a missing entry changes nothing
}

TEST(DllLoader, UnloadFreesItsReferenceOnce) {
    tzsim_test::Probe own(kMain);  // a reference of the test's own
    ASSERT_TRUE(own.IsOpen());
    {
        // With the test's own reference the count is 1. Load makes it 2 and the first Unload 1
        // again; the second Unload and the destructor must leave it there.
        mvb::DllLoader loader;
        loader.Unload();  // empty: nothing happens
        EXPECT_FALSE(loader.IsLoaded());
        ASSERT_TRUE(loader.Load(kMain, false));
        loader.Unload();
        EXPECT_FALSE(loader.IsLoaded());
        loader.Unload();
        EXPECT_EQ(loader.EntryByOrdinal(20), nullptr);
    }
    EXPECT_TRUE(Loaded(kMain));  // a second free would have taken the test's reference
    own.Close();
    EXPECT_FALSE(Loaded(kMain));
}

// The loader holds the only reference here, so the library is gone as soon as the loader lets go
// of it: in its destructor, on loading another library, or in Unload.
TEST(DllLoader, DestroyingOrReloadingFreesTheHeldLibrary) {
    {
        mvb::DllLoader loader;
        ASSERT_TRUE(loader.Load(kMain, false));
        EXPECT_TRUE(Loaded(kMain));
    }
    EXPECT_FALSE(Loaded(kMain));

    mvb::DllLoader loader;
    ASSERT_TRUE(loader.Load(kMain, false));
    ASSERT_TRUE(loader.Load(kExt, false));
    EXPECT_FALSE(Loaded(kMain));
    EXPECT_TRUE(Loaded(kExt));
    loader.Unload();
    EXPECT_FALSE(Loaded(kExt));
}

}  // namespace
