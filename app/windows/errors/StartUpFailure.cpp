#include "app/windows/errors/StartUpFailure.h"

#include <QApplication>
#include <iostream>
#include <memory>

#include "platform/CodePage.h"

namespace app::windows {

bool HasDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without one of these the platform cannot start, and Qt would end the process.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;  // a desktop is always there
#endif
}

void ReportStartUpFailure(int& argc, char** argv, const char* reason, app::SystemMessageBox& box) {
    std::cerr << "autorun_hr: " << reason << std::endl;
    if (!HasDisplay()) {
        return;
    }
    std::unique_ptr<QApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        application = std::make_unique<QApplication>(argc, argv);
    }
    box.ShowError(platform::FromSystemCodePage(reason));
}

}  // namespace app::windows
