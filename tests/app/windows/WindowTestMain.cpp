// The windows' tests run in one application object, on the platform the test command chooses
// (offscreen).
#include <gtest/gtest.h>

#include "app/windows/AutorunApplication.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    app::windows::AutorunApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
