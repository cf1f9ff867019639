// The windows' tests run in one application object, on the platform the test command chooses:
// offscreen, or the private X session of the end-to-end tests when E2E_X_STATE names one; on
// Windows in the style of Windows' own controls.
#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <fstream>
#include <string>

#include "app/windows/AutorunApplication.h"

namespace {

#ifdef _WIN32
// Qt's offscreen platform knows no font of the system, only those it is given: under Wine it is
// given the faces of a Windows machine, the Wine prefix's own (Tahoma, MS Sans Serif) and Arial
// and Times New Roman as their metric-compatible faces under those names.
void GiveOffscreenTheWindowsFaces() {
    if (qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(':'), 0, 0) !=
        QLatin1String("offscreen")) {
        return;
    }
    const QString liberation = QStringLiteral("Z:/usr/share/fonts/truetype/liberation");
    for (const QString& folder :
         {QDir::fromNativeSeparators(qEnvironmentVariable("WINDIR")) + QStringLiteral("/Fonts"),
          liberation}) {
        for (const QString& file : QDir(folder).entryList({QStringLiteral("*.ttf")})) {
            QFontDatabase::addApplicationFont(folder + QLatin1Char('/') + file);
        }
    }
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}
#endif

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
#ifdef _WIN32
    // The style that the program has on Windows, which the offscreen platform would not choose.
    // (Wine passes no QT_ variable of the caller's on.)
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) {
        qputenv("QT_STYLE_OVERRIDE", "windowsvista");
    }
#endif
    app::windows::AutorunApplication application(argc, argv);
#ifdef _WIN32
    GiveOffscreenTheWindowsFaces();
#endif
    return RUN_ALL_TESTS();
}
