#include <gtest/gtest.h>

#include "base/autoinit.h"
#include "base/console.h"
#include "base/sysinfo.h"

namespace {

TEST(ConsoleRegistration, ConsoleIsTheSecondAutoInitialisedEntry) {
    ASSERT_EQ(mvb::AutoInitCount(), 2u);
    EXPECT_NE(dynamic_cast<mvb::AutoInit<mvb::SystemInfoImpl>*>(mvb::AutoInitEntry(0)), nullptr);
    auto* console = dynamic_cast<mvb::AutoInit<mvb::ConsoleStreamBuf>*>(mvb::AutoInitEntry(1));
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console, mvb::ConsoleAutoInit());

    EXPECT_EQ(console->Instance(), nullptr);
    mvb::InitializeAutoInitList();
    mvb::ConsoleStreamBuf* created = console->Instance();
    ASSERT_NE(created, nullptr);
    mvb::InitializeAutoInitList();
    EXPECT_EQ(console->Instance(), created);
    mvb::TearDownProcessObjects();
    EXPECT_EQ(mvb::AutoInitCount(), 0u);
}

}  // namespace
