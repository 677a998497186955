// Cases found in a review of the base library against its documented
// behaviour; each one failed before its fix.
#include <gtest/gtest.h>

#include "base/string.h"

namespace {

using mvb::String;

// Assigning from a null character pointer gives the empty string, through
// the assignment operator and through assign alike.
TEST(Conformance, AssignFromANullPointerGivesTheEmptyString) {
    const char* none = nullptr;
    String text("abc");
    text.assign(none);
    EXPECT_TRUE(text.empty());
    text = "abc";
    text.assign(none, 3);
    EXPECT_TRUE(text.empty());
    // The other forms of assign stay as the standard string has them.
    text.assign("xyz", 2);
    EXPECT_EQ(text, "xy");
    text.assign(3, 'q');
    EXPECT_EQ(text, "qqq");
    text.assign(String("abcdef"), 2, 3);
    EXPECT_EQ(text, "cde");
}

}  // namespace
