#include <gtest/gtest.h>

#include "platform/WorkArea.h"

namespace {

// Linux has no system call for it: the window's toolkit reads the window manager's work area.
TEST(WorkArea, LinuxLeavesItToTheWindowManager) {
    EXPECT_FALSE(platform::SystemWorkArea().has_value());
}

}  // namespace
