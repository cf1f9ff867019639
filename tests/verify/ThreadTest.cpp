/*
 * Runs the installation check on its own thread and looks at what the caller can observe: outcome,
 * progress, window calls, channel lines, thread priority and the time a stop takes. The fixture
 * holds the disc and the recorders, and each test builds a check over them, mostly with Start and
 * then Join before it reads the outcome. Stops come from RequestStop, from a token given to
 * Execute, or from destroying the check. Special windows note the calling thread's nice value or
 * block inside a call, which pins the check at a known point. A held check waits before its first
 * disc read until a release, a stop or its bound.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "VerifyTestSupport.h"
#include "platform/DiscFileSystem.h"
#include "verify/CheckInstallation.h"

namespace {

using namespace std::chrono_literals;
using tests::DiscBuilder;
using tests::kTestPassword;
using tests::SmallDisc;
using verify::VerificationOutcome;

// Waits until `done` holds or the time is up.
template <class Condition>
bool WaitFor(Condition done, std::chrono::milliseconds limit) {
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of zero. It is polled on the test's thread while the check runs, so it must only read
    // what is fit for concurrent use.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A small disc (sealed where a test says so), a run's recorders, and a check over them.
class CheckInstallationThread : public testing::Test {
protected:
    // A check of the disc that reports to `window` and the run's channel.
    std::unique_ptr<verify::TCheckInstallation> NewCheck(verify::StatusWindow& window,
                                                         verify::CheckSettings settings) {
        // The check reports to the caller's window object itself, so that window has to outlive
        // the check. The tests declare a local window before the check, which destroys them in the
        // right order.
        return std::make_unique<verify::TCheckInstallation>(
            platform::DiscFileSystem(disc.Root()), window, run.channel, std::move(settings));
    }
    std::unique_ptr<verify::TCheckInstallation> NewCheck(verify::StatusWindow& window) {
        return NewCheck(window, run.Settings());
    }
    std::unique_ptr<verify::TCheckInstallation> NewCheck() { return NewCheck(run.window); }
    // A check whose first disc read waits for the release, or for `hold` at the most.
    std::unique_ptr<verify::TCheckInstallation> NewHeldCheck(std::chrono::milliseconds hold) {
        verify::CheckSettings settings = run.Settings();
        // The hold is the one setting that differs from an ordinary run, so such a check otherwise
        // behaves like the one from NewCheck().
        settings.firstReadHold = hold;
        return NewCheck(run.window, std::move(settings));
    }

    // Both members outlive the checks, which are locals of the test bodies, so the recorders can
    // still be read after a check is destroyed.
    DiscBuilder disc = SmallDisc();
    tests::DiscRun run;
};

TEST_F(CheckInstallationThread, RunsInTheBackgroundAndReportsItsOutcome) {
    disc.Seal(kTestPassword);
    const auto check = NewCheck();
    check->Start();
    // Join comes before the reads below, so they see the finished run rather than a state in
    // between.
    check->Join();
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Valid);
    EXPECT_EQ(check->Progress(), 105);
    EXPECT_EQ(run.window.HiddenCount(), 1);
    EXPECT_FALSE(check->DiscTreeListing().empty());
}

// Linux keeps a nice value for each thread, and PRIO_PROCESS accepts a thread id. Passing the id
// from gettid therefore asks about the calling thread alone, not the main thread.
int CurrentThreadNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// Notes the nice value of the thread that calls the window.
class PriorityWindow : public verify::StatusWindow {
public:
    // The vectors have no lock. The tests read them only after Join or after a synchronous run,
    // when no other thread is adding to them.
    void ShowStatus(const std::u16string&, int) override { nice.push_back(CurrentThreadNice()); }
    void HideStatusWindow() override { hiddenNice.push_back(CurrentThreadNice()); }
    std::vector<int> nice;
    std::vector<int> hiddenNice;
};

TEST_F(CheckInstallationThread, WithoutAControlFileItHidesTheWindowAtTheUsualPriority) {
    // The disc is left unsealed here, so the run fails before it shows any status. The single hide
    // call must come at the caller's own nice value, not the lowered one.
    const int callerNice = CurrentThreadNice();
    PriorityWindow window;
    const auto check = NewCheck(window);
    check->Start();
    check->Join();
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Invalid);
    EXPECT_TRUE(window.nice.empty());
    EXPECT_EQ(window.hiddenNice, std::vector<int>{callerNice});
}

TEST_F(CheckInstallationThread, OnlyItsOwnThreadRunsOneStepBelowNormal) {
    disc.Seal(kTestPassword);
    const int callerNice = CurrentThreadNice();
    PriorityWindow window;
    {
        // The block destroys the check before the synchronous run begins on the same disc.
        const auto check = NewCheck(window);
        check->Start();
        check->Join();
    }
    ASSERT_FALSE(window.nice.empty());
    // A higher nice value means a lower priority, and Linux ends the range at 19. A caller at 0
    // gives 1, and a caller already at 19 stays at 19.
    EXPECT_EQ(window.nice.front(), std::min(callerNice + 1, 19));

    PriorityWindow synchronous;
    // This run works on the calling thread, so its window calls must show the caller's value. The
    // last expectation makes sure that neither run left the caller's priority changed.
    verify::VerifyDisc(disc.Root(), synchronous, run.channel, run.Settings());
    ASSERT_FALSE(synchronous.nice.empty());
    EXPECT_EQ(synchronous.nice.front(), callerNice);
    EXPECT_EQ(CurrentThreadNice(), callerNice);
}

TEST_F(CheckInstallationThread, StopInTheMiddleOfALargeFileEndsQuicklyAndQuietly) {
    auto state = disc.RecordedState();
    disc.Seal(*state, kTestPassword);
    // The first important file becomes 2 GiB of holes: reading it whole takes seconds.
    { std::ofstream grow(disc.Native("Docs\\untranslated"), std::ios::binary | std::ios::app); }
    // The file keeps its first bytes and gains a hole up to 2,147,483,648 bytes, which takes
    // hardly any disc space but still has to be read through.
    ASSERT_EQ(truncate(disc.Native("Docs\\untranslated").c_str(), int64_t{2} << 30), 0);

    auto check = NewCheck();
    check->Start();
    // 55 % is shown just before the checks; the important files follow the tree walk.
    ASSERT_TRUE(WaitFor([&] { return run.window.Progress().size() >= 3; }, 10s));
    ASSERT_TRUE(WaitFor([&] { return run.HasLine("enter CheckImportantFiles"); }, 10s));
    // The line above marks only the entry into the step; the pause lets the reading get well into
    // the large file.
    std::this_thread::sleep_for(100ms);

    // Counted while the check is busy in the file, so any call or line that the stop causes shows
    // as a difference below.
    const int windowCalls = run.window.callCount;
    const size_t lines = run.Lines().size();
    const auto asked = std::chrono::steady_clock::now();
    check.reset();  // asks for the stop and waits
    const auto took = std::chrono::steady_clock::now() - asked;
    std::cout << "the stop took " << std::chrono::duration<double, std::milli>(took).count()
              << " ms\n";

    EXPECT_LT(took, 500ms);
    EXPECT_EQ(run.window.callCount, windowCalls);
    // A stopped run leaves the window as it is: hiding it is part of a finished run, valid or
    // invalid.
    EXPECT_EQ(run.window.HiddenCount(), 0);
    EXPECT_EQ(run.Lines().size(), lines);
    EXPECT_FALSE(run.invalid);
}

TEST_F(CheckInstallationThread, StopBeforeAnyWorkTouchesNothing) {
    disc.Seal(kTestPassword);
    const auto check = NewCheck();
    std::stop_source stop;
    stop.request_stop();
    // Execute runs on the test's thread with a token that is already stopped, so neither Start nor
    // Join is needed.
    EXPECT_EQ(check->Execute(stop.get_token()), VerificationOutcome::Stopped);
    EXPECT_EQ(run.window.callCount, 0);
    EXPECT_TRUE(run.Lines().empty());
}

TEST_F(CheckInstallationThread, StopRequestedBeforeStartTouchesNothing) {
    disc.Seal(kTestPassword);
    const auto check = NewCheck();
    // The request must survive until Start: the thread then finds it and ends as Stopped, and Join
    // still returns normally.
    check->RequestStop();
    check->Start();
    check->Join();
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Stopped);
    EXPECT_EQ(run.window.callCount, 0);
    EXPECT_TRUE(run.Lines().empty());
}

// A window whose calls wait for the interface thread, as a real hand-over does: until the test
// releases them, or give up once the token it was handed is stopped (or after a long while, so
// that a fault shows as a failure rather than a hang).
class HandOverWindow : public verify::StatusWindow {
public:
    // Sets the token without the lock, so it has to be called before the check starts. Without
    // this call the token is empty and never stops, which leaves only Release or the time limit to
    // end a wait.
    void Watch(std::stop_token token) { token_ = std::move(token); }
    void ShowStatus(const std::u16string&, int) override { Wait(); }
    void HideStatusWindow() override { Wait(); }

    bool WaitUntilPending(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        // The flag is never cleared, so a call that arrived before this wait began is not missed.
        return changed_.wait_for(lock, limit, [&] { return pending_; });
    }
    void Release() {
        const std::lock_guard lock(mutex_);
        // Stays set, so one release lets the blocked call and all later ones through.
        released_ = true;
        changed_.notify_all();
    }
    bool GaveUpOnStop() {
        const std::lock_guard lock(mutex_);
        return gaveUpOnStop_;
    }

private:
    void Wait() {
        std::unique_lock lock(mutex_);
        pending_ = true;
        changed_.notify_all();
        // This overload wakes on a stop request as well as on a notification, which
        // std::condition_variable does not offer. It returns on a release, a stop or after 5
        // seconds, and the lock is free while it waits.
        changed_.wait_for(lock, token_, std::chrono::seconds(5), [&] { return released_; });
        gaveUpOnStop_ = token_.stop_requested();
    }

    std::stop_token token_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool pending_ = false;
    bool released_ = false;
    bool gaveUpOnStop_ = false;
};

TEST_F(CheckInstallationThread, AWindowWatchingTheStopTokenFromBeforeStartLetsTheOwnerEnd) {
    disc.Seal(kTestPassword);
    HandOverWindow window;
    const auto check = NewCheck(window);
    // The token is available before Start, so even the first window call can be broken off by a
    // stop.
    window.Watch(check->StopToken());
    check->Start();
    ASSERT_TRUE(window.WaitUntilPending(5s));

    const auto asked = std::chrono::steady_clock::now();
    check->RequestStop();
    check->Join();
    // The bound is well below the window's own 5 seconds, so a window that missed the stop would
    // fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_TRUE(window.GaveUpOnStop());
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Stopped);
}

TEST_F(CheckInstallationThread, SeveralThreadsMayJoinAtOnce) {
    disc.Seal(kTestPassword);
    HandOverWindow window;
    const auto check = NewCheck(window);
    check->Start();
    ASSERT_TRUE(window.WaitUntilPending(5s));

    // Atomic because three threads count at the same time.
    std::atomic<int> joined{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> joiners;
    for (int i = 0; i < 3; ++i) {
        joiners.emplace_back([&] {
            // An exception that leaves a std::thread's function ends the whole process, so a
            // failing Join is counted instead.
            try {
                check->Join();
                ++joined;
            } catch (...) {
                ++failed;
            }
        });
    }
    // Gives the three threads time to be inside Join while the window still blocks the check.
    std::this_thread::sleep_for(50ms);
    window.Release();
    for (std::thread& joiner : joiners) {
        joiner.join();
    }
    EXPECT_EQ(joined, 3);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Valid);
}

// The first disc read held back: nothing reaches the window or the channel until the release
// (or the bound); a stop ends the wait at once.
TEST_F(CheckInstallationThread, AHeldFirstReadWaitsForTheRelease) {
    disc.Seal(kTestPassword);
    // A hold of 60 s is far longer than the pause below, so it is the release that lets the run go
    // on.
    const auto check = NewHeldCheck(60s);
    check->Start();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(run.window.callCount.load(), 0);
    EXPECT_TRUE(run.Lines().empty());
    check->ReleaseFirstRead();
    check->Join();
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Valid);
    EXPECT_EQ(check->Progress(), 105);
    EXPECT_EQ(run.window.HiddenCount(), 1);
}

TEST_F(CheckInstallationThread, AHeldFirstReadGoesAheadAfterItsBound) {
    // No control file: the check fails at its first read.
    const auto check = NewHeldCheck(150ms);
    // The clock starts before the thread does, so the measured time contains the full 150 ms hold.
    const auto start = std::chrono::steady_clock::now();
    check->Start();
    check->Join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Invalid);
    EXPECT_TRUE(run.invalid.load());
    EXPECT_EQ(run.window.HiddenCount(), 1);
}

TEST_F(CheckInstallationThread, ReleasedBeforeStartItReadsAtOnce) {
    disc.Seal(kTestPassword);
    const auto check = NewHeldCheck(60s);
    // The release is remembered, so the check started afterwards has nothing to wait for.
    check->ReleaseFirstRead();
    check->Start();
    check->Join();
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Valid);
}

TEST_F(CheckInstallationThread, AStopEndsAHeldFirstReadAtOnce) {
    disc.Seal(kTestPassword);
    const auto check = NewHeldCheck(60s);
    check->Start();
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    check->RequestStop();
    check->Join();
    // Far below the 60 s hold, so only the stop can have ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_EQ(check->Outcome(), VerificationOutcome::Stopped);
    // The run ended before its first read, so it has neither shown nor hidden the window, and a
    // stop is not reported as an invalid disc.
    EXPECT_EQ(run.window.callCount.load(), 0);
    EXPECT_TRUE(run.Lines().empty());
    EXPECT_FALSE(run.invalid.load());
}

}  // namespace
