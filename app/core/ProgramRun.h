#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "app/core/ApplicationControl.h"
#include "app/core/BookletTable.h"
#include "app/core/DiscInvalid.h"
#include "app/core/DocumentLauncher.h"
#include "app/core/LoadFailureReport.h"
#include "app/core/MessageSink.h"
#include "app/core/RevelationPrinter.h"
#include "app/core/Shell.h"
#include "app/core/SystemMessageBox.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "platform/ZipArchive.h"
#include "platform/ZipArchiveOpening.h"
#include "search/SearchData.h"
#include "verify/CheckInstallation.h"
#include "verify/CryptModuleScope.h"
#include "verify/StatusWindow.h"

namespace app {

// Flushes standard output and error and ends the process with the exit code, running no destructor
// and no exit handler.
[[noreturn]] void EndProcessNow(int exitCode);

// What a run is connected to: the shell, the user's messages and the application's control,
// which the windows provide (tests give recorders), and where the disc and the diagnostics are.
struct ProgramParts {
    Shell& shell;
    MessageSink& messages;
    SystemMessageBox& messageBox;
    ApplicationControl& application;
    // Where diagnostics go; the system's sink when null.
    std::shared_ptr<platform::DiagnosticSink> diagnostics;
    // The disc root; the current directory when empty (a program started in the disc root).
    std::filesystem::path discRoot;
    // Set once the disc has failed its verification; the process-wide flag unless a test
    // gives its own.
    std::atomic<bool>* discInvalid = &app::DiscInvalid;
    // Ends the process with the exit code at once, releasing nothing: what Shutdown does when
    // the verification is held in a read of the disc. The program's own ends it with _Exit;
    // a test gives one that records and returns.
    std::function<void(int exitCode)> endWithoutRelease = EndProcessNow;
};

// One run of the program without its windows: the services set up in start-up order (the
// diagnostic channel, the interface texts, the object stream's classes, the empty search data,
// the crypto library, the booklet table), the disc and its archive, and the verification.
// Shutdown() stops the verification and waits for it before it releases the rest in reverse
// order, so that the thread never meets a released service. A thread that has not ended within
// kVerificationStopGrace is held in a read that the system does not give up (a drive retrying
// a scratch, for minutes): then nothing is released and the process ends at once
// (ProgramParts::endWithoutRelease), the thread with it.
class ProgramRun {
public:
    explicit ProgramRun(const ProgramParts& parts);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits for the services that start beside the application object (the crypto library's
    // entropy poll) and rethrows what their start raised. The verification, their user, waits
    // for them itself; the program calls it once its application object exists.
    void FinishStartUp();

    // The main window's creation steps, each on its own so that a failing one does not keep
    // the others from running.
    // Extracted files go to TempDirPath(); throws platform::Error when there is none.
    void SetArchiveBaseDirectory();
    // Opens Lumora\data.zip; throws platform::Error when it is missing or unreadable. Its
    // central directory has been read since the run began, beside the application object.
    void OpenArchive();
    // Makes the verification thread, reporting to `window`, and gives the token that stops it
    // (for the window's hand-overs); StartVerification() then runs it. Its first disc read
    // waits until MainWindowShown(), or kFirstReadHoldLimit at most: on a slow drive the
    // program's own start-up reads come first.
    std::stop_token CreateVerification(verify::StatusWindow& window);
    void StartVerification();
    // The main window is on the screen: the verification may read. Any time, also before the
    // verification exists (it then reads at once).
    void MainWindowShown();
    static constexpr std::chrono::milliseconds kFirstReadHoldLimit{5000};

    // How long Shutdown waits for a stopped verification to end: a digest in progress stops at
    // its next chunk well within it.
    static constexpr std::chrono::milliseconds kVerificationStopGrace{100};

    // Stops the verification and waits for it, then releases the services; or, when the thread
    // stays held in a read, ends the process with `exitCode` and releases nothing. Idempotent.
    void Shutdown(int exitCode = 0);

    // The commands' parts.
    void LookUpRevelation(std::u16string_view fieldText);
    // Throws platform::Error when there is no temporary directory to print from.
    bool PrintRevelation(std::u16string_view number);
    // The main window's close: the archive released, the print files deleted.
    void CleanUpAtClose();

    bool DiscInvalid() const { return discInvalid_->load(); }
    const platform::DiscFileSystem& Disc() const { return disc_; }
    const std::string& DiscRoot() const { return discRoot_; }
    const DocumentLauncher& Launcher() const { return launcher_; }
    ApplicationControl& Application() const { return application_; }
    MessageSink& Messages() const { return messages_; }
    SystemMessageBox& MessageBox() const { return messageBox_; }
    platform::DiagnosticChannel& Channel() const { return *channel_; }
    search::SearchData& Search() const { return *searchData_; }
    const BookletTable& Booklets() const { return booklets_; }
    platform::ZipArchive& Archive() { return archive_; }
    verify::TCheckInstallation* Verification() const { return verification_.get(); }

private:
    std::string ArchivePath() const;

    Shell& shell_;
    MessageSink& messages_;
    SystemMessageBox& messageBox_;
    ApplicationControl& application_;
    std::atomic<bool>* discInvalid_;
    std::function<void(int)> endWithoutRelease_;
    platform::DiscFileSystem disc_;
    std::string discRoot_;
    DocumentLauncher launcher_;
    LoadFailureReport loadFailure_;

    std::unique_ptr<platform::DiagnosticChannel> channel_;
    std::unique_ptr<search::SearchData> searchData_;
    std::optional<verify::CryptModuleScope> crypt_;  // set by cryptStarted_'s thread
    std::future<void> cryptStarted_;
    BookletTable booklets_;

    std::optional<platform::ZipArchiveOpening> archiveOpening_;
    platform::ZipArchive archive_;
    std::optional<RevelationPrinter> printer_;
    std::unique_ptr<verify::TCheckInstallation> verification_;
    bool mainWindowShown_ = false;
    bool shutDown_ = false;
};

}  // namespace app
