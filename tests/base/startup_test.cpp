/*
 * Checks the process-wide traces that constructing StartUp objects leaves: the pointer to the
 * first one and the shared module id. The tests do not put the former id back, so code running
 * later in the process sees the last one written. A table then checks how Windows language ids
 * become two-letter codes.
 */
#include "base/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/base/test_module.h"

namespace {

using TestStartUp = mvb_test::TestModule;

TEST(StartUp, FirstStartUpIsKeptAndModuleIdIsOverwritten) {
    // A StartUp may already exist when the test begins, so the expected first object depends on
    // it.
    const bool hadFirst = mvb::HasFirstStartUp();
    mvb::StartUp* before = mvb::FirstStartUp();
    {
        TestStartUp first("T1", "first");
        mvb::StartUp* expected = hadFirst ? before : &first;
        EXPECT_EQ(mvb::FirstStartUp(), expected);
        TestStartUp second("T2", nullptr);
        EXPECT_EQ(mvb::FirstStartUp(), expected);
        EXPECT_STREQ(mvb::ModuleId, "T2");
        EXPECT_EQ(second.ModuleName(), "");
        EXPECT_EQ(second.ModuleHandle(), nullptr);
    }
    // If first had become the registered object, its destruction must have set the pointer back to
    // null.
    EXPECT_EQ(mvb::FirstStartUp(), before);
}

TEST(StartUp, ModuleIdIsCutToElevenCharacters) {
    TestStartUp longId("ABCDEFGHIJKLMNOP", "x");
    EXPECT_STREQ(mvb::ModuleId, "ABCDEFGHIJK");
}

struct LanguageCase {
    unsigned uiLanguage;
    const char* code;
};

class LanguageCodeTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageCodeTest, MapsUserInterfaceLanguage) {
    EXPECT_EQ(mvb::LanguageCodeFor(static_cast<std::uint16_t>(GetParam().uiLanguage)), GetParam().code);
}

// The low ten bits hold the language and the rest the country: 0x0C04 is language 4, country 3.
// German ignores the country, Chinese needs a known one.
INSTANTIATE_TEST_SUITE_P(Table, LanguageCodeTest,
                         ::testing::Values(LanguageCase{0x0807, "De"},  // German (Switzerland)
                                           LanguageCase{0x0407, "De"},  // German (Germany)
                                           LanguageCase{0x0C04, "Tw"},  // Chinese (Hong Kong SAR)
                                           LanguageCase{0x1004, "Cn"},  // Chinese (Singapore)
                                           LanguageCase{0x1404, "Tw"},  // Chinese (Macao SAR)
                                           LanguageCase{0x0804, "Cn"},  // Chinese (PRC)
                                           LanguageCase{0x0404, "Tw"},  // Chinese (Taiwan)
                                           LanguageCase{0x0409, "Us"},  // English (United States)
                                           LanguageCase{0x0416, "Br"},  // Portuguese (Brazil)
                                           LanguageCase{0x040B, ""},    // Finnish
                                           LanguageCase{0x1C04, ""}));  // Chinese, unknown country

}  // namespace
