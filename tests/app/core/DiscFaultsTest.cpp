// The program's side of a disc that fails under it (faultfs): read errors while the search
// data load and while a revelation's PDF is taken out of the archive, and a read of the
// verification that blocks while the program ends. Each case runs in a child process under a
// time and memory bound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>

#include "AppTestSupport.h"
#include "CoreRun.h"
#include "ProgramDisc.h"
#include "app/core/ProgramRun.h"
#include "common/BoundedRun.h"
#include "common/ZipFiles.h"
#include "faultfs/FaultMount.h"
#include "persist/Stream.h"
#include "platform/Error.h"
#include "texts/UiTexts.h"
#include "verify/Digest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tests::Bounds;
using tests::CoreRun;
using tests::FaultMount;
using tests::FaultRules;
using tests::ProgramDisc;
using tests::RunBounded;

constexpr int64_t kMiB = 1024 * 1024;

// The progress window's calls, counted from the verification thread.
class CountingWindow : public verify::StatusWindow {
public:
    void ShowStatus(const std::u16string&, int) override { ++calls; }
    void HideStatusWindow() override { ++calls; }
    std::atomic<int> calls{0};
};

// The middle byte of a disc file, where a scratch makes its read fail.
int64_t Middle(const ProgramDisc& disc, std::string_view discPath) {
    return static_cast<int64_t>(fs::file_size(disc.Native(discPath)) / 2);
}

std::string RunOnMount(const ProgramDisc& disc, const FaultRules& rules,
                       const std::function<std::string(const FaultMount&)>& work,
                       std::chrono::milliseconds time = 20s) {
    const FaultMount mount(disc.Root(), rules);
    const auto result = RunBounded(Bounds{time, 512 * kMiB}, [&] { return work(mount); });
    std::cout << "  " << result << "\n";
    if (!result.Passed()) {
        return ::testing::PrintToString(result);
    }
    return mount.SawResult(-EIO) || mount.BlockedReadBegan() ? "" : "the fault never came";
}

struct LoaderCase {
    const char* file;
    std::function<bool(search::SearchData&)> loads;  // true when the container came
};

TEST(DiscFaults, AReadErrorWhileASearchFileLoadsGivesTheLoadError) {
    SKIP_UNLESS_FAULT_MOUNTS();
    const LoaderCase cases[] = {
        {"rv.od", [](search::SearchData& data) { return data.GetWordIndex() != nullptr; }},
        {"rvt.od", [](search::SearchData& data) { return data.GetTitleIndex() != nullptr; }},
        {"rvs.od", [](search::SearchData& data) { return data.GetStopWordSet() != nullptr; }},
    };
    for (const LoaderCase& test : cases) {
        SCOPED_TRACE(test.file);
        const ProgramDisc disc;
        const std::string failure = RunOnMount(
            disc, {.readErrors = {{test.file, Middle(disc, test.file)}}},
            [&](const FaultMount& mount) -> std::string {
                CoreRun core(mount.Root());
                if (test.loads(core.run.Search())) {
                    return "loaded";
                }
                if (core.box.shown != std::vector<std::u16string>{texts::Texts().txtLoadError}) {
                    return "the box showed " + std::to_string(core.box.shown.size()) + " texts";
                }
                return core.application.terminations == 1 ? "" : "the program was not ended";
            });
        EXPECT_EQ(failure, "");
    }
}

// The theme file's error reaches the command (the default error report shows its text) and
// the program goes on with the table read so far.
TEST(DiscFaults, AReadErrorInTheThemeFileReachesTheCommandAndTheProgramGoesOn) {
    SKIP_UNLESS_FAULT_MOUNTS();
    ProgramDisc disc;
    std::string themes;
    for (int i = 0; i < 2000; ++i) {
        themes += std::to_string(i) + "\tTema " + std::to_string(i) + "\tOpis\t0182\n";
    }
    disc.Write("Lumora\\HTML\\themen.tab", themes);
    disc.Seal();
    const std::string failure = RunOnMount(
        disc,
        {.readErrors = {{"Lumora/HTML/themen.tab", Middle(disc, "Lumora\\HTML\\themen.tab")}}},
        [&](const FaultMount& mount) -> std::string {
            CoreRun core(mount.Root());
            try {
                core.run.Search().GetThemeTable();
                return "the table was read whole";
            } catch (const platform::Error& error) {
                if (std::string(error.what()).find("themen.tab") == std::string::npos) {
                    return std::string("the error does not name the file: ") + error.what();
                }
            }
            core.run.Search().GetThemeTable();  // the table stays; no second error
            if (!core.box.shown.empty() || core.application.terminations != 0) {
                return "the program was ended";
            }
            return "";
        });
    EXPECT_EQ(failure, "");
}

// A scratch in the PDF's bytes: the print command gives the archive's message, nothing is
// printed or left as a print file, and the program goes on (the same revelation's page opens,
// and printing again gives the message again).
TEST(DiscFaults, AReadErrorWhileThePdfIsExtractedGivesAMessageAndTheProgramGoesOn) {
    SKIP_UNLESS_FAULT_MOUNTS();
    ProgramDisc disc;
    // Large enough that opening the archive reads only its end.
    tests::MakeZip(disc.Native("Lumora\\data.zip"),
                   {{"0182", "%PDF-1.4 revelation 182\n" + std::string(400000, 'p')}},
                   {.stored = true});
    disc.Seal();
    const std::string failure = RunOnMount(
        disc, {.readErrors = {{"Lumora/data.zip", 200000}}},
        [&](const FaultMount& mount) -> std::string {
            CoreRun core(mount.Root());
            core.run.SetArchiveBaseDirectory();
            core.run.OpenArchive();
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    core.run.PrintRevelation(u"182");
                    return "printed";
                } catch (const platform::Error& error) {
                    const std::string message = error.what();
                    if (message.find("0182") == std::string::npos ||
                        message.find("data.zip") == std::string::npos) {
                        return "the message names neither the entry nor the archive: " + message;
                    }
                    std::cout << "  the message: " << message << std::endl;
                }
            }
            if (!core.shell.calls.empty()) {
                return "the shell was asked to print";
            }
            const auto left = tests::FolderNames(core.temp / "autorun_hr");
            if (!left.empty()) {
                return "left in the temporary folder: " + ::testing::PrintToString(left);
            }
            core.run.LookUpRevelation(u"182");
            return core.shell.calls.size() == 1 && core.shell.calls[0].verb == "open"
                       ? ""
                       : "the page of 0182 did not open";
        });
    EXPECT_EQ(failure, "");
}

// A read of the verification that blocks (a drive retrying a scratch) does not hold up the
// end: Shutdown ends the process within its grace, with every service the thread uses still in
// place. Here the end returns instead, so that the test sees the thread, once its read is
// served, end as stopped without touching the window, and find nothing released.
TEST(DiscFaults, ShutdownWhileAVerificationReadBlocksEndsAtOnceReleasingNothing) {
    SKIP_UNLESS_FAULT_MOUNTS();
    const ProgramDisc disc;
    const std::string failure = RunOnMount(
        disc, {.blockedReads = {{"Docs/untranslated", 0, 3000ms}}},
        [&](const FaultMount& mount) -> std::string {
            std::string ended;
            Clock::time_point shutdownAt;
            CoreRun* running = nullptr;
            CoreRun core(mount.Root(), [&](int exitCode) {
                const auto after = Clock::now() - shutdownAt;
                ended = "after " + std::to_string(after / 1ms) + " ms, exit code " +
                        std::to_string(exitCode);
                // In place: the channel, the crypto library.
                running->run.Channel().LogMessage("still in place");
                persist::TFileStream file(disc.Native("rv.od").string());
                if (verify::LumoraCrypt::FileDigest(file).size() != 32) {
                    ended += "; no digest";
                }
            });
            running = &core;
            CountingWindow window;
            core.run.CreateVerification(window);
            core.run.StartVerification();
            if (!mount.WaitForBlockedRead(30s)) {
                return "the verification never reached the blocked read";
            }
            const int callsBefore = window.calls.load();
            shutdownAt = Clock::now();
            core.run.Shutdown(3);
            const auto took = Clock::now() - shutdownAt;
            std::cout << "  shutdown returned after " << took / 1ms << " ms; ended " << ended
                      << std::endl;
            if (took > 500ms) {
                return "shutdown took " + std::to_string(took / 1ms) + " ms";
            }
            if (ended.find("exit code 3") == std::string::npos) {
                return "the process was not ended: " + ended;
            }
            core.run.Verification()->Join();  // the read is served after its 3 s
            if (core.run.Verification()->Outcome() != verify::VerificationOutcome::Stopped) {
                return "the thread did not end as stopped";
            }
            return window.calls.load() == callsBefore ? "" : "the window was called after the stop";
        },
        30s);
    EXPECT_EQ(failure, "");
}

}  // namespace
