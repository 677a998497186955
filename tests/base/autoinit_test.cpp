#include "base/autoinit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/singleton.h"

namespace {

std::vector<std::string> events;

template <char Name>
struct Tracked {
    Tracked() { events.push_back(std::string("new ") + Name); }
    ~Tracked() { events.push_back(std::string("delete ") + Name); }
};

TEST(AutoInit, InitializeCreatesOnceAndReleaseDestroysOnce) {
    events.clear();
    mvb::AutoInit<Tracked<'a'>> entry;
    entry.Release();  // nothing created yet
    EXPECT_TRUE(events.empty());
    entry.Initialize();
    Tracked<'a'>* first = entry.Instance();
    entry.Initialize();
    EXPECT_EQ(entry.Instance(), first);
    entry.Release();
    entry.Release();
    EXPECT_EQ(entry.Instance(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"new a", "delete a"}));
}

TEST(AutoInit, ListInitialisesInOrderAndTearsDownInReverseBeforeSingletons) {
    mvb::TearDownProcessObjects();  // start from an empty list and registry
    ASSERT_EQ(mvb::AutoInitCount(), 0u);
    ASSERT_EQ(mvb::SingletonCount(), 0u);
    events.clear();

    new mvb::TSingleton<Tracked<'x'>>(new Tracked<'x'>);
    mvb::AutoInitRegistration<Tracked<'s'>> systemEntry;
    mvb::AutoInitRegistration<Tracked<'c'>> consoleEntry;
    new mvb::TSingleton<Tracked<'y'>>(new Tracked<'y'>);
    ASSERT_EQ(mvb::AutoInitCount(), 2u);
    EXPECT_EQ(mvb::AutoInitEntry(0), systemEntry.entry);
    EXPECT_EQ(mvb::AutoInitEntry(1), consoleEntry.entry);
    EXPECT_EQ(mvb::AutoInitEntry(2), nullptr);
    EXPECT_EQ(mvb::SingletonCount(), 2u);

    mvb::InitializeAutoInitList();
    mvb::InitializeAutoInitList();  // entries that exist are kept
    mvb::TearDownProcessObjects();

    EXPECT_EQ(events, (std::vector<std::string>{"new x", "new y", "new s", "new c", "delete c", "delete s",
                                                "delete y", "delete x"}));
    EXPECT_EQ(mvb::AutoInitCount(), 0u);
    EXPECT_EQ(mvb::SingletonCount(), 0u);
    mvb::TearDownProcessObjects();  // a second teardown finds nothing
    EXPECT_EQ(events.size(), 8u);
}

}  // namespace
