#include "app/windows/ProgramWindows.h"

#include <QApplication>

#include "app/core/ProgramRun.h"
#include "app/windows/frmError.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmStatusDialog.h"
#include "app/windows/look/FirstShown.h"

namespace app::windows {

ProgramWindows::ProgramWindows(app::ProgramRun& run, StartUpTrace trace)
    : run_(run), trace_(std::move(trace)) {
    auto step = [this](std::string_view name) {
        if (trace_) {
            trace_(name);
        }
    };
    step("frmMain");
    frmMain_ = std::make_unique<TfrmMain>(run_, status_);
    // The verification reads the disc once the program's own start-up reads are done.
    WhenFirstShown(*frmMain_, [this] { run_.MainWindowShown(); });
    step("frmError");
    frmMain_->SetErrorWindow([this]() -> TfrmError& { return Error(); });
    step("frmStatusDialog");
    frmStatusDialog_ = std::make_unique<TfrmStatusDialog>();
    status_.SetWindow(frmStatusDialog_.get());
    frmStatusDialog_->show();
}

ProgramWindows::~ProgramWindows() {
    // The thread may be waiting for a hand-over: the stop drops it, then the thread ends. One
    // held in a read of the disc ends with the process, and these windows stay to the end.
    run_.Shutdown(exitCode_);
}

TfrmError& ProgramWindows::Error() {
    if (frmError_ == nullptr) {
        frmError_ = std::make_unique<TfrmError>(run_);
    }
    return *frmError_;
}

int ProgramWindows::Run() {
    if (trace_) {
        trace_("loop");
    }
    frmMain_->show();
    exitCode_ = QApplication::exec();
    return exitCode_;
}

}  // namespace app::windows
