// The built JNI library loaded the way a virtual machine loads it: the
// entry point runs, JNI_OnLoad answers and the version exports work; the
// library unloads and loads again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "base/os/dynlib.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using OnLoadFn = int (*)(void*, void*);
using OnUnloadFn = void (*)(void*, void*);
using IntFn = int (*)();
using TextFn = const char* (*)();

// The cast hides a wrong signature from the compiler, so Fn must match the export. A missing name
// should be caught by a null check before the call, and a pointer is good only while the library
// stays loaded.
template <class Fn>
Fn Entry(mvb::os::LibraryHandle library, const char* name) {
    return reinterpret_cast<Fn>(mvb::os::LibraryEntry(library, name));
}

class Library : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test opens the library for itself. The fatal assertion keeps the test body from
        // running without a handle.
        library = mvb::os::OpenLibrary(TZ_LIBRARY_NAME);
        ASSERT_NE(library, nullptr) << TZ_LIBRARY_NAME;
    }
    void TearDown() override { mvb::os::CloseLibrary(library); }
    mvb::os::LibraryHandle library = nullptr;
};

TEST_F(Library, JniOnLoadReportsVersion12WhateverItIsGiven) {
    auto onLoad = Entry<OnLoadFn>(library, "JNI_OnLoad");
    auto onUnload = Entry<OnUnloadFn>(library, "JNI_OnUnload");
    ASSERT_NE(onLoad, nullptr);
    ASSERT_NE(onUnload, nullptr);
    // The address of a plain int is passed as the virtual machine. Any use of it as a real JavaVM
    // would read a bad function table, so the calls succeed only if the arguments are left alone.
    int notAVm = 0;
    // JNI version numbers carry the major part in the high 16 bits and the minor part in the low,
    // so 0x10002 is 1.2.
    EXPECT_EQ(onLoad(nullptr, nullptr), 0x10002);
    EXPECT_EQ(onLoad(&notAVm, &notAVm), 0x10002);
    onUnload(&notAVm, nullptr);
}

TEST_F(Library, VersionExports) {
    auto major = Entry<IntFn>(library, "tezralJni_version_major_6");
    auto minor = Entry<IntFn>(library, "tezralJni_version_minor_71");
    auto final = Entry<IntFn>(library, "tezralJni_version_final_0");
    auto text = Entry<TextFn>(library, "tezralJni_version_string");
    ASSERT_TRUE(major && minor && final && text);
    EXPECT_EQ(major(), 6);
    EXPECT_EQ(minor(), 71);
    EXPECT_EQ(final(), 0);
    const char* first = text();
    EXPECT_STREQ(first, "Version 6.71 of October 27, 2025");
    EXPECT_EQ(text(), first);
}

TEST_F(Library, ThreadsComeAndGoAndTheLibraryLoadsAgainAfterUnload) {
    // The thread starts and ends while the library is loaded. It is joined before the library is
    // closed, because code still running in an unloaded library would crash.
    std::thread([this] {
        auto text = Entry<TextFn>(library, "tezralJni_version_string");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::strlen(text()), 32u);
    }).join();
    mvb::os::CloseLibrary(library);
    // The new handle replaces the old one in the fixture, so TearDown closes the second load and
    // not the first again. Function pointers from before the unload are stale, hence the fresh
    // lookup below.
    library = mvb::os::OpenLibrary(TZ_LIBRARY_NAME);
    ASSERT_NE(library, nullptr);
    auto text = Entry<TextFn>(library, "tezralJni_version_string");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text(), "Version 6.71 of October 27, 2025");
}

#ifdef _WIN32
TEST_F(Library, VersionResourceSays6_71_0) {
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(static_cast<HMODULE>(library), path, sizeof path), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, data.data()));
    // VerQueryValueA hands back pointers into the data block, so data must outlive both info and
    // text.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length));
    // Each 32-bit half packs two 16-bit numbers: 6 * 65536 + 71 = 393287 stands for 6.71, and the
    // low half holds the last two numbers, both 0.
    EXPECT_EQ(info->dwFileVersionMS, (6u << 16) | 71u);
    EXPECT_EQ(info->dwFileVersionLS, 0u);
    EXPECT_EQ(info->dwProductVersionMS, (6u << 16) | 71u);
    EXPECT_EQ(info->dwProductVersionLS, 0u);
    char* text = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\040904b0\\FileVersion",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, "6.71.0");
}
#endif

}  // namespace
