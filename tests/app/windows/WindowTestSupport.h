#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "ProgramDisc.h"
#include "app/core/ProgramRun.h"
#include "app/core/SystemMessageBox.h"
#include "app/windows/ProgramWindows.h"
#include "platform/DiagnosticChannel.h"

namespace tests {

using tests::DiscOptions;
using tests::ProgramDisc;
using tests::RecordingApplication;
using tests::RecordingMessages;
using tests::RecordingShell;
using tests::ScopedEnv;
using tests::ShellCall;
using tests::TempFolder;

// The core's system message box, recorded.
using RecordingMessageBox = tests::RecordingBox;

// One run of the program on a disc, with recorders for the shell, the messages and the
// application, its own invalid flag and its own temporary directory. The windows are made by
// Start() (the verification starts with them).
class TestProgram {
public:
    explicit TestProgram(const ProgramDisc& disc);
    ~TestProgram();

    void Start(app::windows::ProgramWindows::StartUpTrace trace = {});
    // Shows the main window and waits until it is active.
    void ShowMain();

    app::windows::TfrmMain& Main() { return windows->Main(); }
    app::windows::TfrmError& Error() { return windows->Error(); }
    app::windows::TfrmStatusDialog& Status() { return windows->Status(); }
    std::filesystem::path TempDir() const;

    RecordingShell shell;
    RecordingMessages messages;
    RecordingMessageBox messageBox;
    RecordingApplication application;
    std::atomic<bool> invalid{false};
    std::shared_ptr<platform::MemorySink> diagnostics = std::make_shared<platform::MemorySink>();
    TempFolder runtimeDir;
    ScopedEnv runtimeEnv;
    std::unique_ptr<app::ProgramRun> run;
    std::unique_ptr<app::windows::ProgramWindows> windows;
};

// Runs the event loop until `done` holds or the time is up; whether it holds.
// A window's child by its object name, as its form names it; fails the test without one.
template <class T>
T* Child(const QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) {
        ADD_FAILURE() << "no child " << name;
    }
    return child;
}

bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Acts on the next modal window (a dialog or message box) as soon as it is open, from inside its
// modal loop; `act` must close it.
void WhenModal(std::function<void(QWidget*)> act);

// What a message box shows: caption, text, and whether it carries the critical icon.
struct ShownBox {
    QString caption;
    QString text;
    bool critical = false;
};
ShownBox DescribeBox(QWidget* modal);
// Closes every message box that opens while `action` runs, recording each.
std::vector<ShownBox> CloseBoxesDuring(const std::function<void()>& action);

// Saves the window's picture under the build folder's screenshots/ and returns the file.
std::filesystem::path SaveScreenshot(QWidget& window, const std::string& name);

}  // namespace tests
