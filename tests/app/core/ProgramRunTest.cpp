// The run without windows: services, the main window's creation steps, the verification and
// its stop, on a sealed disc.
#include "app/core/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

#include "AppTestSupport.h"
#include "CoreRun.h"
#include "ProgramDisc.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "texts/UiTexts.h"

namespace {

using namespace std::chrono_literals;
using tests::CoreRun;
using tests::ProgramDisc;

// A progress window whose calls wait until the test lets them go (or forever).
class HoldingWindow : public verify::StatusWindow {
public:
    // Only the progress number is recorded. The text is dropped.
    void ShowStatus(const std::u16string&, int progress) override { Hold(progress); }
    // Hiding is recorded as -1 in the same list as the progress numbers, so one list shows the
    // order of both kinds of call.
    void HideStatusWindow() override { Hold(-1); }
    // Returns a copy made under the lock, since the verification's thread may append while the
    // test polls.
    std::vector<int> Calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    // While true, a call stays until the stop token it was given is stopped.
    bool hold = false;
    // Set before StartVerification, as the mutex does not cover it. With hold true, a default
    // token would never end the wait.
    std::stop_token stop;

private:
    void Hold(int progress) {
        std::unique_lock lock(mutex_);
        // Recorded before the wait, so the test can see a call that is still being held.
        calls_.push_back(progress);
        if (hold) {
            std::condition_variable_any wake;
            // Nothing notifies this condition and its predicate stays false, so only a stop
            // request ends the wait. The wait releases the lock, which lets Calls() read the list
            // meanwhile.
            wake.wait(lock, stop, [] { return false; });
        }
    }
    std::mutex mutex_;
    std::vector<int> calls_;
};

TEST(ProgramRun, SetsUpTheServicesAndRunsTheCreationSteps) {
    ProgramDisc disc;
    CoreRun core(disc.Root());
    ASSERT_EQ(core.run.Booklets().size(), 11u);
    // The index counts from 0 and the file names from 1: booklet 2 is 3.pdf.
    EXPECT_EQ(app::BookletPath(core.run.Booklets()[2]), "Lumora\\Theme Booklets\\3.pdf");
    EXPECT_EQ(core.run.DiscRoot(), platform::WithBackslash(platform::ProgramPath(disc.Root())));

    core.run.SetArchiveBaseDirectory();
    core.run.OpenArchive();
    EXPECT_TRUE(core.run.Archive().IsOpen());
    // The typed "182" is padded to four characters, which gives the print file rv0182.pdf below.
    EXPECT_TRUE(core.run.PrintRevelation(u"182"));
    const std::string temp =
        platform::WithBackslash(platform::ProgramPath(core.temp.Path() / "autorun_hr"));
    EXPECT_EQ(core.shell.calls,
              (std::vector<tests::ShellCall>{{"print", temp + "rv0182.pdf", temp}}));

    HoldingWindow window;
    core.run.CreateVerification(window);
    core.run.StartVerification();
    // Time enough for a call to arrive if nothing held the verification back. A pause as long as
    // kFirstReadHoldLimit would prove nothing.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(window.Calls().empty()) << "the first read waits for the main window";
    core.run.MainWindowShown();
    // After the join no further call can come, so the outcome and the count of calls are final.
    core.run.Verification()->Join();
    EXPECT_EQ(core.run.Verification()->Outcome(), verify::VerificationOutcome::Valid);
    EXPECT_EQ(window.Calls().size(), 54u);  // 53 progress calls, then the hiding
    EXPECT_EQ(window.Calls().back(), -1);
    EXPECT_FALSE(core.run.DiscInvalid());

    core.run.CleanUpAtClose();
    EXPECT_FALSE(core.run.Archive().IsOpen());
    // The folder held rv0182.pdf from the print above, so the cleaning has to remove extracted
    // files too.
    EXPECT_TRUE(tests::FolderNames(core.temp.Path() / "autorun_hr").empty());
}

TEST(ProgramRun, OnceTheMainWindowIsShownTheVerificationReadsWithoutWaitingForItsBound) {
    ProgramDisc disc;
    CoreRun core(disc.Root());
    HoldingWindow window;
    core.run.CreateVerification(window);
    core.run.StartVerification();
    std::this_thread::sleep_for(100ms);
    // A call that came earlier would end the loop below at once and make the measured time
    // meaningless.
    ASSERT_TRUE(window.Calls().empty()) << "the first read waits for the main window";
    // The main window lets the verification go: well before the bound.
    const auto shown = std::chrono::steady_clock::now();
    core.run.MainWindowShown();
    // Polls until the first call. The limit also ends the loop if no call comes, so a failure
    // shows as a long time and not as a hang.
    while (window.Calls().empty() &&
           std::chrono::steady_clock::now() - shown < app::ProgramRun::kFirstReadHoldLimit) {
        std::this_thread::sleep_for(1ms);
    }
    const auto took = std::chrono::steady_clock::now() - shown;
    std::cout << "the first call came " << std::chrono::duration<double, std::milli>(took).count()
              << " ms after the main window\n";
    // Half the limit tells a release by the main window from one by the bound, with room left for
    // a slow machine and the 1 ms polling step.
    EXPECT_LT(took, app::ProgramRun::kFirstReadHoldLimit / 2);
    core.run.Verification()->Join();
    EXPECT_EQ(core.run.Verification()->Outcome(), verify::VerificationOutcome::Valid);
}

TEST(ProgramRun, PrintingWithoutATemporaryDirectoryThrowsAndTheRunGoesOn) {
    ProgramDisc disc;
    CoreRun core(disc.Root());
    tests::WriteFile(core.temp / "file", "x");
    // The variable names a regular file, so no directory can be created beneath it.
    tests::ScopedEnv broken("XDG_RUNTIME_DIR", (core.temp / "file").string());
    EXPECT_THROW(core.run.SetArchiveBaseDirectory(), platform::Error);
    // Opening the archive must still work after the failure above. Only the print, which needs a
    // place to extract to, throws again.
    core.run.OpenArchive();
    EXPECT_THROW(core.run.PrintRevelation(u"182"), platform::Error);
    EXPECT_TRUE(core.shell.calls.empty());
}

TEST(ProgramRun, ShutdownStopsAVerificationWhoseWindowCallWaits) {
    ProgramDisc disc;
    CoreRun core(disc.Root());
    HoldingWindow window;
    // Set before the thread starts, since hold is read there without any other synchronisation.
    window.hold = true;
    core.run.MainWindowShown();  // before the verification exists: it reads at once
    // The window waits on the verification's own stop token, so stopping the verification is what
    // frees the held call.
    window.stop = core.run.CreateVerification(window);
    core.run.StartVerification();
    // On a busy machine the thread may take a while to reach its first call.
    for (int i = 0; i < 500 && window.Calls().empty(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(50ms);  // a second call, were there one, would show now
    ASSERT_EQ(window.Calls(), std::vector<int>{5}) << "the first call waits";
    const auto start = std::chrono::steady_clock::now();
    // Has to request the stop and also see the verification finished: the outcome is read below
    // without a join.
    core.run.Shutdown();
    const auto took = std::chrono::steady_clock::now() - start;
    std::cout << "the stop took " << std::chrono::duration<double, std::milli>(took).count()
              << " ms\n";
    EXPECT_LT(took, 500ms);
    EXPECT_EQ(core.run.Verification()->Outcome(), verify::VerificationOutcome::Stopped);
    // The list still holds only the 5, so not even the hiding, which would add -1, follows a stop.
    EXPECT_EQ(window.Calls(), std::vector<int>{5}) << "nothing after the stop";
    core.run.Shutdown();  // a second time does nothing
}

TEST(ProgramRun, LoadFailureShowsTheMessageBoxThenEndsTheProgram) {
    // Without the search data the word index cannot load, and GetWordIndex returns null after
    // reporting it.
    ProgramDisc disc(tests::DiscOptions{.searchData = false});
    CoreRun core(disc.Root());
    EXPECT_EQ(core.run.Search().GetWordIndex(), nullptr);
    EXPECT_EQ(core.box.shown, std::vector<std::u16string>{texts::Texts().txtLoadError});
    // The application double only counts the request to end, so the test itself runs on.
    EXPECT_EQ(core.application.terminations, 1);
}

}  // namespace
