/*
 * Compares the platform layer's work area with the one Windows reports and checks that it lies
 * within the primary screen.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/WorkArea.h"

namespace {

TEST(WorkArea, IsWhatTheSystemReportsAndLiesOnThePrimaryScreen) {
    RECT reported{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &reported, 0));
    const auto area = platform::SystemWorkArea();
    ASSERT_TRUE(area.has_value());
    // A RECT holds edges, so the size is a difference: top 40 and bottom 1080 make a height of
    // 1040.
    EXPECT_EQ(*area,
              (platform::ScreenArea{reported.left, reported.top, reported.right - reported.left,
                                    reported.bottom - reported.top}));
    EXPECT_GT(area->width, 0);
    EXPECT_GT(area->height, 0);
    EXPECT_LE(area->left + area->width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(area->top + area->height, GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
