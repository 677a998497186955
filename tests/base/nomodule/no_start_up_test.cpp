// Without a StartUp object messages name the program file and read the
// message table of the program itself; the module id is empty.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/message.h"
#include "base/startup.h"

namespace {

TEST(NoStartUp, MessagesNameTheProgram) {
    ASSERT_FALSE(mvb::HasFirstStartUp());
    EXPECT_STREQ(mvb::Exception(1003, "a.ini").what(), "base_nomodule_tests: fatal error 1003 - file a.ini cannot be opened.");
    EXPECT_STREQ(mvb::Exception(4000, "note").what(), "base_nomodule_tests: warning - note.");
    mvb::String text;
    EXPECT_TRUE(mvb::LoadMessageText(mvb::MessageWarning, text));
    EXPECT_EQ(text, "warning");
}

}  // namespace
