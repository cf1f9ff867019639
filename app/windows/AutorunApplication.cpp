#include "app/windows/AutorunApplication.h"

#include <QStyle>

#include "app/windows/errors/DefaultErrorReport.h"
#include "app/windows/look/Accessibility.h"
#include "app/windows/look/Appearance.h"
#include "app/windows/widgets/PictureButtonStyle.h"

namespace app::windows {

AutorunApplication::AutorunApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The name, not the display name: Qt would append a display name to every window caption.
    setApplicationName(QString::fromUtf8(kApplicationTitle));
    // The Wayland application id; otherwise the executable's name, which on the disc is the
    // dynamic loader that the start script runs.
    setDesktopFileName(QStringLiteral("autorun_hr"));
    setWindowIcon(ApplicationIcon());
    // The platform's own style (Windows' look on Windows), or the one asked for, with room for
    // the buttons' pictures.
    setStyle(new PictureButtonStyle(style()->name()));
    setQuitOnLastWindowClosed(false);
    RegisterFonts();
    ShowWindowsAsWindows();
}

bool AutorunApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    ReportErrors(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace app::windows
