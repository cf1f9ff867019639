#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "VerifyTestSupport.h"
#include "platform/DiscFileSystem.h"
#include "verify/CheckInstallation.h"

namespace {

using namespace std::chrono_literals;
using verify::VerificationOutcome;
using verifytest::FixtureDisc;

// Waits until `done` holds or the time is up.
template <class Condition>
bool WaitFor(Condition done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(CheckInstallationThread, RunsInTheBackgroundAndReportsItsOutcome) {
    FixtureDisc disc;
    disc.Seal();
    verifytest::DiscRun run;
    verify::TCheckInstallation check(platform::DiscFileSystem(disc.Root()), run.window, run.channel,
                                     run.Settings());
    check.Start();
    check.Join();
    EXPECT_EQ(check.Outcome(), VerificationOutcome::Valid);
    EXPECT_EQ(check.Progress(), 105);
    EXPECT_EQ(run.window.HiddenCount(), 1);
    EXPECT_FALSE(check.DiscTreeListing().empty());
}

int CurrentThreadNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// Notes the nice value of the thread that calls the window.
class PriorityWindow : public verify::StatusWindow {
public:
    void ShowStatus(const std::u16string&, int) override { nice.push_back(CurrentThreadNice()); }
    void HideStatusWindow() override {}
    std::vector<int> nice;
};

TEST(CheckInstallationThread, OnlyItsOwnThreadRunsOneStepBelowNormal) {
    FixtureDisc disc;
    disc.Seal();
    verifytest::DiscRun run;
    const int callerNice = CurrentThreadNice();
    PriorityWindow window;
    {
        verify::TCheckInstallation check(platform::DiscFileSystem(disc.Root()), window, run.channel,
                                         run.Settings());
        check.Start();
        check.Join();
    }
    ASSERT_FALSE(window.nice.empty());
    EXPECT_EQ(window.nice.front(), std::min(callerNice + 1, 19));

    PriorityWindow synchronous;
    verify::VerifyDisc(disc.Root(), synchronous, run.channel, run.Settings());
    ASSERT_FALSE(synchronous.nice.empty());
    EXPECT_EQ(synchronous.nice.front(), callerNice);
    EXPECT_EQ(CurrentThreadNice(), callerNice);
}

TEST(CheckInstallationThread, StopInTheMiddleOfALargeFileEndsQuicklyAndQuietly) {
    FixtureDisc disc;
    auto state = disc.Record();
    disc.Seal(state.get());
    // The first important file becomes 2 GiB of holes: reading it whole takes seconds.
    { std::ofstream grow(disc.Native("Docs\\untranslated"), std::ios::binary | std::ios::app); }
    ASSERT_EQ(truncate(disc.Native("Docs\\untranslated").c_str(), int64_t{2} << 30), 0);

    verifytest::DiscRun run;
    auto check = std::make_unique<verify::TCheckInstallation>(
        platform::DiscFileSystem(disc.Root()), run.window, run.channel, run.Settings());
    check->Start();
    // 55 % is shown just before the checks; the important files follow the tree walk.
    ASSERT_TRUE(WaitFor([&] { return run.window.Progress().size() >= 3; }, 10s));
    ASSERT_TRUE(WaitFor([&] { return run.HasLine("enter CheckImportantFiles"); }, 10s));
    std::this_thread::sleep_for(100ms);

    const int windowCalls = run.window.callCount;
    const size_t lines = run.Lines().size();
    const auto asked = std::chrono::steady_clock::now();
    check.reset();  // asks for the stop and waits
    const auto took = std::chrono::steady_clock::now() - asked;

    EXPECT_LT(took, 500ms);
    EXPECT_EQ(run.window.callCount, windowCalls);
    EXPECT_EQ(run.window.HiddenCount(), 0);
    EXPECT_EQ(run.Lines().size(), lines);
    EXPECT_FALSE(run.invalid);
}

TEST(CheckInstallationThread, StopBeforeAnyWorkTouchesNothing) {
    FixtureDisc disc;
    disc.Seal();
    verifytest::DiscRun run;
    verify::TCheckInstallation check(platform::DiscFileSystem(disc.Root()), run.window, run.channel,
                                     run.Settings());
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(check.Execute(stop.get_token()), VerificationOutcome::Stopped);
    EXPECT_EQ(run.window.callCount, 0);
    EXPECT_TRUE(run.Lines().empty());
}

}  // namespace
