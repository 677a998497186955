/*
 * Checks that the global module registers as first start-up.
 */
#include <gtest/gtest.h>

#include "tests/base/test_module.h"

namespace {

mvb_test::TestModule theModule("MV", "tezraljni");

TEST(TestModule, IsTheFirstStartUp) {
    // Fatal, because the next check dereferences FirstStartUp().
    ASSERT_TRUE(mvb::HasFirstStartUp());
    EXPECT_EQ(mvb::FirstStartUp()->ModuleName(), "tezraljni");
}

}  // namespace
