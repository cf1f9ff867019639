#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string_view>

#include "app/windows/StatusHandOver.h"

namespace app {
class ProgramRun;
}

namespace app::windows {

class TfrmMain;
class TfrmError;
class TfrmStatusDialog;

// The three windows of a run, created in start-up order: the main window (whose creation starts
// the verification), the damaged-disc window hidden, the progress window shown. The damaged-disc
// window is built when first asked for (most runs never show it): its pictures and layout stay
// off the start-up. Going, it stops
// the run's verification before the windows that the thread reports to.
class ProgramWindows {
public:
    // Told each start-up step as it begins: "frmMain", "frmError", "frmStatusDialog", "loop".
    using StartUpTrace = std::function<void(std::string_view step)>;

    explicit ProgramWindows(app::ProgramRun& run, StartUpTrace trace = {});
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Shows the main window and runs the message loop until the program ends; its exit code.
    int Run();

    TfrmMain& Main() { return *frmMain_; }
    TfrmError& Error();
    TfrmStatusDialog& Status() { return *frmStatusDialog_; }

private:
    app::ProgramRun& run_;
    StartUpTrace trace_;
    StatusHandOver status_;
    std::unique_ptr<TfrmMain> frmMain_;
    std::unique_ptr<TfrmError> frmError_;
    std::unique_ptr<TfrmStatusDialog> frmStatusDialog_;
    int exitCode_ = 0;  // the message loop's, for a shutdown that must end the process
};

}  // namespace app::windows
