/*
 * Drives the module class through its DllMain entry point, as a loader would, and reads back what
 * happened. RecordingModule logs each hook by name in call order, and Counted shows when the list
 * of automatically initialised objects is built and torn down. The current module, that list and
 * the first start-up object are process-wide, so they outlast a single test, and theModule exists
 * before any test runs.
 */
#include "base/module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/autoinit.h"
#include "base/os/module.h"
#include "tests/base/test_module.h"

namespace {

// Its count tells the state of the list: 1 after an attach has built the registered entry, 0 once
// the list is torn down.
struct Counted {
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

class RecordingModule : public mvb::Module {
public:
    RecordingModule() : mvb::Module("RM", "recording") {}
    bool Init() override {
        calls.push_back("Init");
        return initResult;
    }
    // Must forward to the base, which tears the list down; without that call Counted::alive would
    // stay at 1 after the detach.
    bool Exit() override {
        calls.push_back("Exit");
        return mvb::Module::Exit();
    }
    // The false result must not reach the loader: DllMain still reports success for thread
    // notifications.
    bool ThreadAttach(mvb::ModuleHandleType, void* reserved) override {
        calls.push_back(reserved == this ? "ThreadAttach(this)" : "ThreadAttach");
        return false;
    }
    bool ThreadDetach(mvb::ModuleHandleType, void*) override {
        calls.push_back("ThreadDetach");
        return false;
    }
    bool initResult = true;
    std::vector<std::string> calls;
};

// The tests only hand this value on and compare it, so it need not belong to a loaded module.
void* const kHandle = reinterpret_cast<void*>(0x10000);

TEST(Module, CurrentModuleIsTheLastConstructedUntilItsDestruction) {
    {
        RecordingModule first;
        EXPECT_EQ(mvb::CurrentModule(), &first);
        {
            RecordingModule second;
            EXPECT_EQ(mvb::CurrentModule(), &second);
        }
        // The pointer is cleared, not handed back to first, although first is still alive here.
        EXPECT_EQ(mvb::CurrentModule(), nullptr);
    }
    EXPECT_EQ(mvb::CurrentModule(), nullptr);
}

TEST(Module, ProcessAttachRecordsHandleInitialisesListAndRunsInit) {
    // Starts from a torn-down list, so the count of 1 below comes from this attach.
    mvb::TearDownProcessObjects();
    mvb::AutoInitRegistration<Counted> entry;
    RecordingModule outer;
    RecordingModule current;  // CurrentModule: a different object
    EXPECT_TRUE(outer.DllMain(kHandle, mvb::DllProcessAttach, nullptr));
    EXPECT_EQ(outer.ModuleHandle(), kHandle);
    // The handle goes to the current module as well as to the object whose DllMain ran.
    EXPECT_EQ(current.ModuleHandle(), kHandle);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(outer.calls, std::vector<std::string>{"Init"});
    EXPECT_TRUE(outer.DllMain(kHandle, mvb::DllProcessDetach, nullptr));
    EXPECT_EQ(Counted::alive, 0);  // Module::Exit tears the list down
    EXPECT_EQ(outer.calls, (std::vector<std::string>{"Init", "Exit"}));
}

TEST(Module, FailedInitRunsExitAndFailsTheAttach) {
    RecordingModule module;
    module.initResult = false;
    EXPECT_FALSE(module.DllMain(kHandle, mvb::DllProcessAttach, nullptr));
    EXPECT_EQ(module.calls, (std::vector<std::string>{"Init", "Exit"}));
}

TEST(Module, ThreadNotificationsSucceedAndOtherReasonsFail) {
    RecordingModule module;
    // Passing the module's own address lets the hook prove that the reserved pointer arrives
    // unchanged.
    EXPECT_TRUE(module.DllMain(kHandle, mvb::DllThreadAttach, &module));
    EXPECT_TRUE(module.DllMain(kHandle, mvb::DllThreadDetach, nullptr));
    EXPECT_FALSE(module.DllMain(kHandle, 4, nullptr));
    EXPECT_FALSE(module.DllMain(kHandle, 0xFFFFFFFFu, nullptr));
    EXPECT_EQ(module.calls, (std::vector<std::string>{"ThreadAttach(this)", "ThreadDetach"}));
    EXPECT_EQ(module.ModuleHandle(), nullptr);  // only a process attach records it
}

TEST(Module, ModuleFilePathOfTheNullHandleNamesTheExecutable) {
    RecordingModule module;
    const std::string path = module.ModuleFilePath();
    EXPECT_NE(path.find("base_tests"), std::string::npos) << path;
}

TEST(Module, ModuleFilePathOfTheModuleHoldingThisCode) {
    RecordingModule module;
    // The function's own address serves as an address inside the module that holds this code.
    void* handle = mvb::os::ModuleHandleOf(reinterpret_cast<const void*>(&mvb::os::ModuleHandleOf));
    ASSERT_NE(handle, nullptr);
    module.SetModuleHandle(handle);
    EXPECT_NE(module.ModuleFilePath().find("base_tests"), std::string::npos) << module.ModuleFilePath();
}

// At namespace scope it is constructed before the tests start, so the modules they create later do
// not take its place as first start-up.
mvb_test::TestModule theModule("MV", "tezraljni");

TEST(TestModule, IsTheFirstStartUp) {
    ASSERT_TRUE(mvb::HasFirstStartUp());
    EXPECT_EQ(mvb::FirstStartUp()->ModuleName(), "tezraljni");
}

}  // namespace
