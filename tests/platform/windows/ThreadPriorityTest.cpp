/*
 * Lowers the priority of a short-lived thread, then reads both threads' priorities: the lowered
 * one is below normal, the test's own still normal.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/ThreadPriority.h"

namespace {

TEST(ThreadPriority, ANormalThreadGoesOneStepBelowNormalAndTheOthersKeepTheirs) {
    int lowered = 0;
    std::thread([&] {
        platform::LowerCurrentThreadPriority();
        lowered = GetThreadPriority(GetCurrentThread());
    }).join();
    EXPECT_EQ(lowered, THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

}  // namespace
