#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "persist/Containers.h"
#include "platform/DiagnosticChannel.h"
#include "platform/DiscFileSystem.h"
#include "verify/FirstReadGate.h"
#include "verify/Password.h"
#include "verify/RandomSource.h"
#include "verify/ReadAhead.h"
#include "verify/StatusWindow.h"

namespace verify {

enum class VerificationOutcome {
    Valid,    // every check passed
    Invalid,  // the disc failed (the invalid flag is set)
    Stopped,  // a stop was requested before the verification ended
};

struct CheckSettings {
    // The flag a failure sets (never reset); the owner of the verification gives it.
    std::atomic<bool>& invalidFlag;
    // The control-file password; the built-in one when empty.
    std::optional<ControlFilePassword> password;
    // The draws of the random check; seeded from the clock when null.
    std::unique_ptr<RandomSource> random;
    // When set, the first disc read waits for ReleaseFirstRead(), at most this long; when
    // unset, the verification reads at once.
    std::optional<std::chrono::milliseconds> firstReadHold;
    // The file of the crypto library this program has loaded; looked up from the loaded module
    // when unset (LoadedCryptoLibraryFile).
    std::optional<std::filesystem::path> loadedCryptoLibrary;
};

// The verification of the disc against its control file: every recorded path exists, the
// important files are recorded, present and unchanged, 50 recorded files drawn at random are
// unchanged. Progress goes to a StatusWindow, diagnostics to a DiagnosticChannel (8-bit texts,
// UTF-8). A failure sets the invalid flag.
//
// Either Start() it as the background thread (at a priority one step below normal), or call
// Execute() directly for a synchronous run. A stop request is honoured between files and between
// the chunks of a digest; once it is seen, neither the window nor the channel is touched again.
// The window and the channel must outlive the thread: the destructor asks it to stop and waits.
class TCheckInstallation {
public:
    TCheckInstallation(platform::DiscFileSystem disc, StatusWindow& window,
                       platform::DiagnosticChannel& channel, CheckSettings settings);
    ~TCheckInstallation();
    TCheckInstallation(const TCheckInstallation&) = delete;
    TCheckInstallation& operator=(const TCheckInstallation&) = delete;

    // Runs Execute on a thread of its own; once.
    void Start();
    // Lets the first disc read go when the settings hold it back (any thread, any time, also
    // before Start).
    void ReleaseFirstRead() { firstReadGate_.Open(); }
    // Asks the thread to end (returns at once; also before Start, which then touches nothing);
    // Join() then waits for it. Both may be called from any thread but the verification thread.
    void RequestStop();
    void Join();
    // Waits up to `limit` for the thread to end; true when it has (or was never started), and
    // Join() then returns at once. A read that the system does not give up (a drive retrying a
    // scratch) can hold the thread past any stop: an owner that may not wait so long uses this.
    bool WaitForEnd(std::chrono::milliseconds limit);
    // The token that RequestStop stops, the same from construction on: a window implementation
    // may take it before Start and watch it to give up a hand-over that is still pending when
    // the owner asks for the stop (see StatusWindow).
    std::stop_token StopToken() const { return stopSource_.get_token(); }
    // The outcome of the run; Stopped until a run has ended.
    VerificationOutcome Outcome() const { return outcome_.load(); }

    // The verification itself: control file, the three checks, hiding the window at the end.
    VerificationOutcome Execute(std::stop_token stop = {});

    // The three checks of Execute; each needs the recorded state and returns true on a pass.
    bool CheckCompleteFiles();
    bool CheckImportantFiles();
    bool CheckRandomFiles(int count);

    // What ShowStatus last put into the window. Read them on the verification thread (from the
    // window's calls) or after the run.
    const std::u16string& StatusText() const { return statusText_; }
    int32_t Progress() const { return progress_; }
    // The map read from the control file; null until it has been read.
    const persist::DMap* RecordedState() const { return recordedState_.get(); }
    // The disc's entries as CheckCompleteFiles listed them (folders with ">" before them).
    const std::vector<std::string>& DiscTreeListing() const { return discTreeListing_; }

private:
    VerificationOutcome Run();
    void ReadRecordedState();
    bool RunChecks();
    bool AntiTamperCheckPasses();
    bool RecordedAndUnchanged(const std::string& path);
    void MarkInvalid();
    void ShowStatus(const std::u16string& text, int32_t progress);
    void ShowStatus();
    void HideStatusWindow();
    void LogMessage(std::string_view text);
    void LogValue(std::string_view text, std::string_view value);
    void EnterSection(std::string_view text);
    void LeaveSection(std::string_view text);
    void ThrowIfStopped() const;
    std::vector<DiscTreeEntry> DiscTree();
    std::string ImportantFileDigest(const std::string& path);

    platform::DiscFileSystem disc_;
    StatusWindow& window_;
    platform::DiagnosticChannel& channel_;
    CheckSettings settings_;
    FirstReadGate firstReadGate_;

    std::stop_token stop_;
    bool onOwnThread_ = false;
    bool failed_ = false;
    std::unique_ptr<persist::DMap> recordedState_;
    std::u16string statusText_;
    int32_t progress_ = 0;
    std::vector<std::string> discTreeListing_;
    // During Execute: the first two checks' reads, begun while the control file is read.
    std::unique_ptr<ReadAhead> readAhead_;
    std::atomic<VerificationOutcome> outcome_{VerificationOutcome::Stopped};
    // Never reassigned, so that RequestStop and StopToken need no lock.
    std::stop_source stopSource_;
    std::mutex threadMutex_;  // Start and Join
    bool started_ = false;
    std::mutex endMutex_;
    std::condition_variable endChanged_;
    bool ended_ = false;  // guarded by endMutex_
    std::thread thread_;
};

// The synchronous form: the verification of the disc whose root is `root`.
VerificationOutcome VerifyDisc(const std::filesystem::path& root, StatusWindow& window,
                               platform::DiagnosticChannel& channel, CheckSettings settings);

}  // namespace verify
