/*
 * Fixes the exact text that exceptions build: module name, optional context, severity, MV number,
 * message and a closing full stop. The code decides the severity and selects the message, whose
 * placeholders are filled from the arguments; FileException puts its file name in front of them.
 * Other cases cover the chain of error contexts that each thread keeps and that exceptions include
 * in their own context. The last ones call the two underlying steps directly, the table lookup and
 * the filling of placeholders.
 */
#include "base/exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "base/message.h"
#include "base/os/platform.h"
#include "tests/base/test_module.h"

namespace {

using mvb::Exception;
using mvb::FileException;
using mvb::String;

class ExceptionTest : public ::testing::Test {
protected:
    // The expected texts begin with the module name, so each case starts from the restored module
    // id.
    void SetUp() override { mvb_test::RestoreModuleId(); }
};

TEST_F(ExceptionTest, MessagesOfTheModule) {
    // Code 1000 takes its text from the first argument and shows no MV number. The full stop is
    // added even after other punctuation or an empty text. The temporary exception lives until the
    // comparison ends, so the pointer from what() stays valid that long.
    EXPECT_STREQ(Exception(1000, "Invalid profiling mode!").what(), "tezraljni: fatal error - Invalid profiling mode!.");
    // The fifth constructor argument is a context, shown after the module name.
    EXPECT_STREQ(Exception(2005, "7", "", "", "x").what(), "tezraljni, x: error MV2005 - value 7 out of range.");
    EXPECT_STREQ(Exception().what(), "tezraljni: fatal error MV0 - Undocumented/internal (0).");
    EXPECT_STREQ(Exception(1000).what(), "tezraljni: fatal error - .");
}

TEST_F(ExceptionTest, FileMessageShowsTheFileRelativeToTheCurrentDirectory) {
    FileException relative(1001);
    relative.SetFileName("a.ini");
    EXPECT_STREQ(relative.what(), "tezraljni: fatal error MV1001 - file a.ini not found.");

    FileException inCurrent(1001);
    const String current = std::filesystem::current_path().string();
    if (mvb::os::kWindows) {
        // The current directory is cut off the front, leaving a.ini.
        inCurrent.SetFileName(current + "\\a.ini");
        EXPECT_STREQ(inCurrent.what(), "tezraljni: fatal error MV1001 - file a.ini not found.");
    } else {
        // An absolute POSIX path begins with a slash and is shown as it is.
        inCurrent.SetFileName(current + "/a.ini");
        EXPECT_EQ(inCurrent.what(), "tezraljni: fatal error MV1001 - file " + current + "/a.ini not found.");
    }
    FileException none(1001);
    EXPECT_STREQ(none.what(), "tezraljni: fatal error MV1001 - file <none> not found.");
}

TEST_F(ExceptionTest, FileMessageArgumentsFollowTheFileName) {
    // With its own text, the shown file name is the text and the
    // arguments fill its placeholders.
    FileException own(1000, "x");
    // The name f%1.ini serves as the text and the argument x replaces its %1, which gives fx.ini.
    // The system error is stored but does not show in this message.
    own.SetFileName("f%1.ini");
    own.SetSystemError(5);
    EXPECT_STREQ(own.what(), "tezraljni: fatal error - fx.ini.");
    FileException undocumented(42, "a", "b");
    EXPECT_STREQ(undocumented.what(), "tezraljni: fatal error MV42 - Undocumented/internal (42, <none>, a, b).");
    EXPECT_EQ(undocumented.SystemError(), 0u);
    EXPECT_EQ(own.SystemError(), 5u);
}

struct SeverityCase {
    std::int64_t code;
    const char* arg1;
    const char* message;
};

// Deriving from ExceptionTest makes its SetUp run for each parameter as well.
class SeverityTest : public ExceptionTest, public ::testing::WithParamInterface<SeverityCase> {};

TEST_P(SeverityTest, CodeDecidesSeverityAndText) {
    EXPECT_STREQ(Exception(GetParam().code, GetParam().arg1).what(), GetParam().message);
}

// Codes below 2000, negative ones included, are fatal errors, 2000 to 3999 errors, and 4000 and up
// warnings. 2000 and 4000 take their text from the first argument, as 1000 does. For 0x100000000 +
// 1001 the severity and the lookup use the whole 64-bit code, so it is a warning and misses the
// text of 1001, while the printed number is only the low 32 bits, 1001.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, SeverityTest,
    ::testing::Values(
        SeverityCase{1999, "", "tezraljni: fatal error MV1999 - Undocumented/internal (1999)."},
        SeverityCase{2000, "own %1", "tezraljni: error - own ."},
        SeverityCase{3999, "a", "tezraljni: error MV3999 - Undocumented/internal (3999, a)."},
        SeverityCase{4000, "careful", "tezraljni: warning - careful."},
        SeverityCase{4003, "", "tezraljni: warning MV4003 - file has EXE header."},
        SeverityCase{-1, "", "tezraljni: fatal error MV-1 - Undocumented/internal (-1)."},
        SeverityCase{0x100000000 + 1001, "", "tezraljni: warning MV1001 - Undocumented/internal (1001)."},
        SeverityCase{1313, "2025-2-30", "tezraljni: fatal error MV1313 - Invalid date/time: 2025-2-30."},
        SeverityCase{1142, "k", "tezraljni: fatal error MV1142 - \"k\" in registration has bad data ()."}));

TEST_F(ExceptionTest, OwnTextFillsPlaceholdersFromTheOtherArguments) {
    // With the first argument used as the text, %1 stands for the second argument and %2 for the
    // third.
    EXPECT_STREQ(Exception(1000, "a %1 b %2", "x", "y").what(), "tezraljni: fatal error - a x b y.");
    // Empty arguments are left out of the general list, so c directly follows a.
    EXPECT_STREQ(Exception(5, "a", "", "c").what(), "tezraljni: fatal error MV5 - Undocumented/internal (5, a, c).");
}

TEST_F(ExceptionTest, MessageIsRebuiltAndCopiesHaveTheirOwnBuffer) {
    Exception original(2005, "1");
    // Copied into a string because SetCode makes the exception build its message anew, after which
    // the old pointer must not be relied on.
    const std::string first = original.what();
    original.SetCode(2006);
    EXPECT_EQ(first, "tezraljni: error MV2005 - value 1 out of range.");
    EXPECT_STREQ(original.what(), "tezraljni: error MV2006 - no end of string 1.");

    Exception copy(original);
    const char* copyText = copy.Message();
    const char* originalText = original.Message();
    // Comparing the pointers shows that a copy does not share the message buffer, so its text does
    // not depend on the original staying alive.
    EXPECT_NE(copyText, originalText);
    EXPECT_STREQ(copyText, originalText);

    Exception assigned;
    assigned = original;
    EXPECT_EQ(assigned.Code(), 2006);
    EXPECT_EQ(assigned.Arg1(), "1");
    EXPECT_STREQ(assigned.what(), originalText);
}

TEST_F(ExceptionTest, CaughtAsStandardException) {
    try {
        // Caught by reference as the standard base class, so the virtual what() still gives the
        // file message.
        throw FileException(1001);
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "tezraljni: fatal error MV1001 - file <none> not found.");
    }
}

// With true as second argument a scope adds its text to the enclosing context; with false it
// starts a new one and hides the enclosing one. Leaving a scope brings the previous context back,
// so scopes must end in the reverse order of their creation.
TEST(ErrorContext, ChainedEntriesReadOutermostFirst) {
    EXPECT_EQ(mvb::ErrorContext(), "");
    {
        mvb::ErrorContextScope outer("file a.ini", false);
        mvb::ErrorContextScope inner("topic [x]", true);
        EXPECT_EQ(mvb::ErrorContext(), "file a.ini, topic [x]");
        {
            mvb::ErrorContextScope separate("reading", false);
            EXPECT_EQ(mvb::ErrorContext(), "reading");
        }
        EXPECT_EQ(mvb::ErrorContext(), "file a.ini, topic [x]");
        // The exception's own context comes last and does not alter that of the scopes.
        EXPECT_EQ(Exception(1001, "", "", "", "value y").Context(), "file a.ini, topic [x], value y");
        EXPECT_EQ(Exception().Context(), "file a.ini, topic [x]");
    }
    EXPECT_EQ(mvb::ErrorContext(), "");
    EXPECT_EQ(Exception(1001, "", "", "", "x").Context(), "x");
    EXPECT_EQ(mvb::ErrorContext(), "");
}

// A new thread starts with an empty context, and its scopes leave the main thread's alone.
TEST(ErrorContext, ThreadsKeepTheirOwnContexts) {
    mvb::ErrorContextScope mine("main", false);
    String seenByOther = "unset";
    String otherOwn;
    std::thread other([&] {
        seenByOther = mvb::ErrorContext();
        mvb::ErrorContextScope theirs("worker", false);
        otherOwn = mvb::ErrorContext();
    });
    // Joining first is required: the worker writes both strings, and reading them earlier would be
    // a data race.
    other.join();
    EXPECT_EQ(seenByOther, "");
    EXPECT_EQ(otherOwn, "worker");
    EXPECT_EQ(mvb::ErrorContext(), "main");
}

TEST(Messages, LoadMessageTextReadsTheTable) {
    String text = "old";
    EXPECT_TRUE(mvb::LoadMessageText(1001, text));
    EXPECT_EQ(text, "file %1 not found");
    EXPECT_TRUE(mvb::LoadMessageText(55361, text));
    EXPECT_EQ(text, "file \"%1\", topic [%2], value \"%3\"");
    EXPECT_TRUE(mvb::LoadMessageText(mvb::MessageFatalError, text));
    EXPECT_EQ(text, "fatal error");
    // A number that is not in the table clears the output as well as returning false, so an
    // earlier text cannot be taken for the result.
    EXPECT_FALSE(mvb::LoadMessageText(1023, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(mvb::LoadMessageText(0, text));
}

struct PlaceholderCase {
    const char* format;
    const char* result;
};

class PlaceholderTest : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(PlaceholderTest, FillsFromTheArguments) {
    String out = "old";
    mvb::FormatPlaceholders(out, GetParam().format, {"A", "%2", "C"});
    EXPECT_EQ(out, GetParam().result);
}

// A placeholder is a percent sign with a single digit from 1 to 9, so %12 is %1 followed by a 2. A
// digit without an argument, as in %9, gives nothing, while %0, %x and a percent sign at the end
// stay as they are. A doubled percent sign gives one and keeps the next digit literal. A null
// format counts as empty, and earlier contents of the output are replaced.
INSTANTIATE_TEST_SUITE_P(Rules, PlaceholderTest,
                         ::testing::Values(PlaceholderCase{"%1-%3", "A-C"},
                                           PlaceholderCase{"%2%1", "%2A"},  // inserted text is not scanned
                                           PlaceholderCase{"%%1", "%1"},
                                           PlaceholderCase{"100%", "100%"},
                                           PlaceholderCase{"%0 %x", "%0 %x"},
                                           PlaceholderCase{"%12", "A2"},
                                           PlaceholderCase{"%9|%1", "|A"},
                                           PlaceholderCase{"", ""},
                                           PlaceholderCase{nullptr, ""}));

}  // namespace
