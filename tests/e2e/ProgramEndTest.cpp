// The end of autorun_hr under a real X server: its close command ends it within half a second
// also while a read of the verification blocks for 10 s (faultfs), and a soak that starts it on
// a disc under verification and ends it again and again, at a different moment each time
// (while the progress window shows, in the middle of a digest, just after a result window):
// never a crash, a hang, a process or a temporary file left over. E2E_SOAK_RUNS sets the
// number of runs (default 12). Skipped while the build has no autorun_hr.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "E2eTestSupport.h"
#include "RecorderAssociation.h"
#include "XSession.h"
#include "common/Process.h"
#include "common/TestFiles.h"
#include "faultfs/FaultMount.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using tests::EnvironmentValue;
using tests::kFulltextField;
using tests::kMain;
using tests::kMainClose;
using tests::kProgress;
using tests::kResultClose;
using tests::kSearchResult;

// Processes of the program that still run from `folder` (their working directory).
std::vector<pid_t> ProgramProcessesIn(const fs::path& program, const fs::path& folder) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) {
            continue;
        }
        std::error_code ignored;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ignored);
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ignored);
        if (exe == program && cwd == folder) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

// Every entry below the folder, relative to it.
std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> entries;
    std::error_code error;
    for (auto at = fs::recursive_directory_iterator(folder, error);
         !error && at != fs::recursive_directory_iterator(); at.increment(error)) {
        entries.push_back(fs::relative(at->path(), folder).string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class ProgramEndTest : public testing::Test {
protected:
    void SetUp() override {
        program_ = EnvironmentValue("AUTORUN_HR");
        if (program_.empty()) {
            GTEST_SKIP() << "the build has no autorun_hr yet";
        }
        program_ = fs::canonical(program_);
        disc_ = fs::canonical(EnvironmentValue("E2E_DISC"));
        recorder_.emplace(folder_.Path());
    }

    std::unique_ptr<tests::ChildProcess> Start(const fs::path& disc) {
        return std::make_unique<tests::ChildProcess>(std::vector<std::string>{program_.string()},
                                                     disc, recorder_->Environment(),
                                                     folder_ / "program.out");
    }

    std::string Output() const { return tests::ReadFile(folder_ / "program.out"); }

    tests::XSession x = tests::XSession::FromEnvironment();
    tests::TempFolder folder_;
    fs::path program_;
    fs::path disc_;
    std::optional<tests::RecorderAssociation> recorder_;
};

// The verification's first digest waits 10 s for its read, as on a scratched disc; the close
// command ends the program within 0.5 s all the same.
TEST_F(ProgramEndTest, TheCloseCommandEndsItWithinHalfASecondWhileAVerificationReadBlocks) {
    SKIP_UNLESS_FAULT_MOUNTS();
    const tests::FaultMount mount(disc_, {.blockedReads = {{"Docs/untranslated", 0, 10000ms}}});
    auto program = Start(mount.Root());
    const auto main = x.WaitForWindow(kMain, 30s);
    ASSERT_TRUE(main) << Output();
    ASSERT_TRUE(mount.WaitForBlockedRead(30s)) << "the verification never reached the read";
    std::this_thread::sleep_for(200ms);  // well into the blocked read
    const auto clicked = Clock::now();
    x.Click(*main, kMainClose.X(), kMainClose.Y());
    const auto code = program->WaitForExit(500ms);
    const auto took = Clock::now() - clicked;
    ASSERT_TRUE(code) << "still running 0.5 s after the close; it said:\n" << Output();
    EXPECT_EQ(*code, 0) << Output();
    std::cout << "ended " << took / 1ms << " ms after the click, the read blocked\n";
    EXPECT_TRUE(ProgramProcessesIn(program_, mount.Root()).empty());
}

enum class Moment { ProgressWindow, MidDigest, AfterResultWindow };

struct SoakRun {
    Moment moment;
    std::chrono::milliseconds delay;
};

TEST_F(ProgramEndTest, SoakStartAndEndOnADiscUnderVerification) {
    const int runs = std::max(1, std::atoi(EnvironmentValue("E2E_SOAK_RUNS").c_str()) > 0
                                     ? std::atoi(EnvironmentValue("E2E_SOAK_RUNS").c_str())
                                     : 12);
    const fs::path tmp = folder_ / "tmp";
    const fs::path run = folder_ / "run";
    int failures = 0;
    int progressShown = 0;
    std::chrono::milliseconds slowest{0};
    for (int i = 0; i < runs; ++i) {
        // Three moments in turn, each a little later than the last time.
        const SoakRun plan{static_cast<Moment>(i % 3),
                           std::chrono::milliseconds((i / 3) * 97 % 1500)};
        SCOPED_TRACE("run " + std::to_string(i));
        auto program = Start(disc_);
        std::string failure;
        const auto main = x.WaitForWindow(kMain, 30s);
        if (!main) {
            failure = "no main window";
        } else if (plan.moment == Moment::AfterResultWindow) {
            x.Click(*main, kFulltextField.X(), kFulltextField.Y());
            x.Type("ije");
            x.Key("Return");
            const auto results = x.WaitForWindow(kSearchResult, 10s);
            if (!results) {
                failure = "no result window";
            } else {
                std::this_thread::sleep_for(plan.delay / 10);
                x.Click(*results, kResultClose.X(), kResultClose.Y());
                if (!x.WaitUntilGone(kSearchResult, 5s)) {
                    failure = "the result window stays";
                }
            }
        } else {
            std::this_thread::sleep_for(plan.moment == Moment::ProgressWindow ? plan.delay / 5
                                                                              : plan.delay);
        }
        if (failure.empty()) {
            progressShown += x.FindWindow(kProgress) ? 1 : 0;
            const auto clicked = Clock::now();
            x.Click(*main, kMainClose.X(), kMainClose.Y());
            const auto code = program->WaitForExit(10s);
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked);
            slowest = std::max(slowest, took);
            if (!code) {
                failure = "still running 10 s after the close";
            } else if (*code != 0) {
                failure = "exit code " + std::to_string(*code);
            }
        }
        if (failure.empty() && !ProgramProcessesIn(program_, disc_).empty()) {
            failure = "a process of the program is left";
        }
        const std::vector<std::string> left = Tree(tmp);
        const std::vector<std::string> own = Tree(run);
        if (failure.empty() && !left.empty()) {
            failure = "left in TMPDIR: " + ::testing::PrintToString(left);
        }
        if (failure.empty() && !own.empty() && own != std::vector<std::string>{"autorun_hr"}) {
            failure = "left in the temporary directory: " + ::testing::PrintToString(own);
        }
        if (!failure.empty()) {
            ++failures;
            ADD_FAILURE() << failure << "; the program said:\n" << Output();
            program->Stop(2s);
        }
        fs::remove(folder_ / "program.out");
    }
    std::cout << "soak: " << runs << " runs, " << failures << " failures, slowest exit "
              << slowest.count() << " ms after the close, the progress window up at "
              << progressShown << " closes\n";
}

}  // namespace
