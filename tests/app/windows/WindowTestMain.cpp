// The windows' tests run in one application object, on the platform the test command chooses:
// offscreen, or the private X session of the end-to-end tests when E2E_X_STATE names one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/windows/AutorunApplication.h"

namespace {

// Joins the X session whose state folder start-x.sh filled (tests/rigs/x-session).
void JoinXSession(const std::string& state) {
    std::ifstream file(state + "/display");
    std::string display;
    std::getline(file, display);
    qputenv("DISPLAY", display.c_str());
    qputenv("XAUTHORITY", (state + "/Xauthority").c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsEmpty("E2E_X_STATE")) {
        JoinXSession(qEnvironmentVariable("E2E_X_STATE").toStdString());
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    app::windows::AutorunApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
