#include "app/core/ProgramRun.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/core/PrintFileCleanUp.h"
#include "app/core/RevelationLookup.h"
#include "persist/ObjStream.h"
#include "platform/DiscLayout.h"
#include "platform/Paths.h"
#include "texts/UiTexts.h"

namespace app {
namespace {

std::string DiscRootPath(const std::filesystem::path& root) {
    return root.empty() ? platform::CurrentDirPath()
                        : platform::CurrentDirPathOf(std::filesystem::absolute(root));
}

}  // namespace

void EndProcessNow(int exitCode) {
    // Only these two: fflush(nullptr) would wait for the lock of a stream that a blocked read
    // holds.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

ProgramRun::ProgramRun(const ProgramParts& parts)
    : shell_(parts.shell),
      messages_(parts.messages),
      messageBox_(parts.messageBox),
      application_(parts.application),
      discInvalid_(parts.discInvalid != nullptr ? parts.discInvalid : &app::DiscInvalid),
      endWithoutRelease_(parts.endWithoutRelease ? parts.endWithoutRelease : EndProcessNow),
      disc_(parts.discRoot),
      discRoot_(DiscRootPath(parts.discRoot)),
      launcher_(shell_, application_, discRoot_, *discInvalid_),
      loadFailure_(messageBox_, application_) {
    channel_ = std::make_unique<platform::DiagnosticChannel>(
        parts.diagnostics ? parts.diagnostics : platform::MakeSystemSink());
    texts::Texts();
    persist::RegisterContainerClasses();
    searchData_ = std::make_unique<search::SearchData>(disc_, *channel_, loadFailure_);
    // The slow entropy poll need not hold up the first window: it runs beside the booklet table
    // and the application object.
    try {
        cryptStarted_ = std::async(std::launch::async, [this] { crypt_.emplace(); });
    } catch (const std::system_error&) {
        crypt_.emplace();  // no thread to spare
    }
    // So is reading the archive's directory of entries, which the main window's creation opens.
    archiveOpening_.emplace(ArchivePath());
    booklets_ = BuildBookletTable();
}

void ProgramRun::FinishStartUp() {
    if (cryptStarted_.valid()) {
        cryptStarted_.get();
    }
}

ProgramRun::~ProgramRun() {
    Shutdown();
}

void ProgramRun::SetArchiveBaseDirectory() {
    std::string tempDir = platform::TempDirPath();
    archive_.SetBaseDirectory(tempDir);
    printer_.emplace(archive_, shell_, messages_, std::move(tempDir));
}

std::string ProgramRun::ArchivePath() const {
    return platform::WithBackslash(discRoot_) + platform::disc::kArchive;
}

void ProgramRun::OpenArchive() {
    archiveOpening_->MoveInto(archive_);
}

std::stop_token ProgramRun::CreateVerification(verify::StatusWindow& window) {
    FinishStartUp();
    verify::CheckSettings settings{*discInvalid_};
    if (!mainWindowShown_) {
        settings.firstReadHold = kFirstReadHoldLimit;
    }
    verification_ =
        std::make_unique<verify::TCheckInstallation>(disc_, window, *channel_, std::move(settings));
    return verification_->StopToken();
}

void ProgramRun::StartVerification() {
    if (verification_) {
        verification_->Start();
    }
}

void ProgramRun::MainWindowShown() {
    mainWindowShown_ = true;
    if (verification_) {
        verification_->ReleaseFirstRead();
    }
}

void ProgramRun::Shutdown(int exitCode) {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    // The thread uses the crypto library, the channel and the progress window: it goes first.
    if (verification_) {
        verification_->RequestStop();
        if (!verification_->WaitForEnd(kVerificationStopGrace)) {
            // Waiting would hold the exit up for as long as the drive tries, and releasing would
            // pull the services from under the thread: end with everything in place.
            endWithoutRelease_(exitCode);
            return;
        }
        verification_->Join();
    }
    try {
        FinishStartUp();
    } catch (const std::exception&) {
        // Reported where the start-up waited for it; at the end there is nothing to release.
    }
    crypt_.reset();
    searchData_.reset();
    channel_.reset();
    // The booklet table, the archive and the verification's object stay until this object
    // goes, as the windows that refer to them do.
}

void ProgramRun::LookUpRevelation(std::u16string_view fieldText) {
    app::LookUpRevelation(fieldText, disc_, launcher_, messages_);
}

bool ProgramRun::PrintRevelation(std::u16string_view number) {
    if (!printer_) {
        // The creation found no temporary directory; it may be there by now.
        SetArchiveBaseDirectory();
    }
    return printer_->PrintRevelation(number);
}

void ProgramRun::CleanUpAtClose() {
    app::CleanUpAtClose(archive_);
}

}  // namespace app
