// The module object and the entry point's reasons, with the frame compiled
// into this program: the notifications are sent by hand.
#include "frame/module.h"

#include <gtest/gtest.h>

#include <string>

#include "base/autoinit.h"
#include "base/os/module.h"
#include "base/sysinfo.h"

#ifdef _WIN32
#include <windows.h>
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
#endif

namespace {

void* ThisModule() { return mvb::os::ModuleHandleOf(reinterpret_cast<const void*>(&ThisModule)); }

mvb::SystemInfoImpl* AutoInitialisedSystemInfo() {
    auto* entry = dynamic_cast<mvb::AutoInit<mvb::SystemInfoImpl>*>(mvb::AutoInitEntry(0));
    return entry == nullptr ? nullptr : entry->Instance();
}

TEST(TezralJniModule, IsTheFirstStartUpAfterStaticInitialisation) {
    EXPECT_EQ(mvb::FirstStartUp(), &TheJniModule);
    EXPECT_EQ(mvb::CurrentModule(), &TheJniModule);
    EXPECT_EQ(TheJniModule.ModuleName(), "tezraljni");
    EXPECT_STREQ(mvb::ModuleId, "MV");
    // The system-information entry is registered, not yet initialised.
    ASSERT_GE(mvb::AutoInitCount(), 1u);
    EXPECT_EQ(AutoInitialisedSystemInfo(), nullptr);
    EXPECT_EQ(TheJniModule.Registry(), nullptr);
}

TEST(TezralJniModule, LoaderNotificationsFollowTheTableOfReasons) {
    void* const handle = ThisModule();
    ASSERT_NE(handle, nullptr);

    EXPECT_TRUE(ForwardLoaderNotification(handle, mvb::DllProcessAttach, nullptr));
    EXPECT_EQ(TheJniModule.ModuleHandle(), handle);
    ASSERT_NE(TheJniModule.Registry(), nullptr);
    EXPECT_TRUE(TheJniModule.Registry()->empty());
    mvb::SystemInfoImpl* systemInfo = AutoInitialisedSystemInfo();
    ASSERT_NE(systemInfo, nullptr);
    EXPECT_EQ(mvb::SystemInfo().Impl(), systemInfo);
    EXPECT_NE(TheJniModule.ModuleFilePath().find("frame_tests"), std::string::npos) << TheJniModule.ModuleFilePath();

    const auto* registry = TheJniModule.Registry();
    for (std::uint32_t reason : {mvb::DllThreadAttach, mvb::DllThreadDetach})
        EXPECT_TRUE(ForwardLoaderNotification(handle, reason, nullptr)) << reason;
    EXPECT_EQ(TheJniModule.Registry(), registry);
    for (std::uint32_t reason : {4u, 0x80000000u})
        EXPECT_FALSE(ForwardLoaderNotification(handle, reason, nullptr)) << reason;

    EXPECT_TRUE(ForwardLoaderNotification(handle, mvb::DllProcessDetach, nullptr));
    EXPECT_EQ(TheJniModule.Registry(), nullptr);
    // The auto-initialised objects live on until the process ends.
    EXPECT_EQ(AutoInitialisedSystemInfo(), systemInfo);
    EXPECT_EQ(mvb::CurrentModule(), &TheJniModule);
    // A second detach (after a failed attach) finds no registry.
    EXPECT_FALSE(ForwardLoaderNotification(handle, mvb::DllProcessDetach, nullptr));
}

#ifdef _WIN32
// The library's real Windows entry point, called as the loader calls it.
TEST(TezralJniModule, WindowsEntryPointForwardsEveryReason) {
    auto* const instance = static_cast<HINSTANCE>(ThisModule());
    const struct {
        DWORD reason;
        BOOL result;
    } calls[] = {
        {DLL_PROCESS_ATTACH, TRUE}, {DLL_THREAD_ATTACH, TRUE},   {DLL_THREAD_DETACH, TRUE},
        {7, FALSE},                 {DLL_PROCESS_DETACH, TRUE}, {DLL_PROCESS_DETACH, FALSE},
    };
    for (const auto& call : calls) EXPECT_EQ(DllMain(instance, call.reason, nullptr), call.result) << call.reason;
    EXPECT_EQ(TheJniModule.ModuleHandle(), instance);
}
#endif

}  // namespace
