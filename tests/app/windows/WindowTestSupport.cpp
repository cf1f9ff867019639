/*
 * Runs the program's windows inside a Qt test. TestProgram wires recorders into a run and builds
 * the windows on it in Start(), which must come before ShowMain() or the window accessors. A modal
 * dialog blocks its caller in a nested event loop, so WhenModal and CloseBoxesDuring set up a
 * timer beforehand that keeps firing inside that loop and deals with the dialog from there.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/windows/frmMain.h"
#include "platform/Paths.h"

namespace tests {

// runtimeDir is declared before runtimeEnv, so its path exists when the variable is given it. The
// run is made in the body, after both.
TestProgram::TestProgram(const ProgramDisc& disc)
    : runtimeEnv("XDG_RUNTIME_DIR", runtimeDir.Path().string()) {
    run = std::make_unique<app::ProgramRun>(app::ProgramParts{
        shell, messages, messageBox, application, diagnostics, disc.Root(), &invalid});
}

TestProgram::~TestProgram() {
    // The windows were built on *run, so they go first.
    windows.reset();
    run.reset();
}

void TestProgram::Start(app::windows::ProgramWindows::StartUpTrace trace) {
    windows = std::make_unique<app::windows::ProgramWindows>(*run, std::move(trace));
}

void TestProgram::ShowMain() {
    Main().show();
    Main().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Main()));
}

std::filesystem::path TestProgram::TempDir() const {
    return runtimeDir.Path() / "autorun_hr";
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Checked only after done() has failed, so a condition that already holds succeeds even
        // with a zero timeout.
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; this pause keeps the loop from
        // spinning.
        QTest::qWait(5);
    }
    return true;
}

void WhenModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, so an event loop started by act cannot fire it again.
            // Deletion is deferred because this is the timer's own signal.
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

ShownBox DescribeBox(QWidget* modal) {
    ShownBox shown;
    shown.caption = modal->windowTitle();
    // Any other dialog keeps an empty text and critical false.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        shown.text = box->text();
        shown.critical = box->icon() == QMessageBox::Critical;
    }
    return shown;
}

std::vector<ShownBox> CloseBoxesDuring(const std::function<void()>& action) {
    std::vector<ShownBox> boxes;
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [&boxes] {
        // The timer keeps running, so boxes opened one after another are each recorded. Other
        // modal dialogs are left open, and action must close those itself.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(DescribeBox(box));
            box->done(QMessageBox::Ok);
        }
    });
    poll->start();
    action();
    // The lambda holds a reference to the local boxes, so the timer must be gone before returning.
    delete poll;
    return boxes;
}

std::filesystem::path SaveScreenshot(QWidget& window, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(AUTORUN_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    // A run at a higher device-pixel ratio keeps its pictures beside the 1x ones.
    const std::string ratio = window.devicePixelRatio() > 1.0 ? "@2x" : "";
    std::filesystem::path file = folder / (name + ratio + ".png");
    // grab() renders the widget itself, so windows covering it do not show. A failed save fails
    // the test, but the path is still returned.
    EXPECT_TRUE(window.grab().save(QString::fromStdString(file.string()))) << file;
    return file;
}

}  // namespace tests
