/*
 * Checks the version exports compiled into this program: the numbers, the text, and that repeated
 * calls return one address. Threads write only to their own slots, and the results are compared
 * after the joins. The pointer and a copy of the text are both kept, so a text that was unfinished
 * when a thread got it would show even if the address was right.
 */
#include "frame/version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kVersionText[] = "Version 6.71 of October 27, 2025";

// Runs first in this program: the first call is made by many threads at once.
TEST(VersionExports, ConcurrentFirstCallersGetTheSameTextAtTheSameAddress) {
    constexpr int kThreads = 16;
    std::vector<const char*> addresses(kThreads);
    std::vector<std::string> texts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            addresses[i] = tezralJni_version_string();
            texts[i] = addresses[i];
        });
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(addresses[i], addresses[0]);
        EXPECT_EQ(texts[i], kVersionText);
    }
}

TEST(VersionExports, NumbersAndText) {
    EXPECT_EQ(tezralJni_version_major_6(), 6);
    EXPECT_EQ(tezralJni_version_minor_71(), 71);
    EXPECT_EQ(tezralJni_version_final_0(), 0);
    const char* text = tezralJni_version_string();
    EXPECT_STREQ(text, kVersionText);
    EXPECT_EQ(std::strlen(text), 32u);
    EXPECT_EQ(tezralJni_version_string(), text);
}

}  // namespace
