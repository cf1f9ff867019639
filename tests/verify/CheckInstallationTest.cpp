#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "VerifyTestSupport.h"
#include "platform/CodePage.h"
#include "texts/UiTexts.h"
#include "verify/CheckInstallation.h"
#include "verify/ControlFile.h"
#include "verify/CryptoLibraryFile.h"
#include "verify/ImportantFiles.h"

namespace {

#ifndef _WIN32
// Root opens a file without permissions anyway (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH). While
// this lives, the calling thread is held to the permissions like any user; the permitted set
// keeps both, so they come back at the end. A user without them loses nothing.
class HeldToFilePermissions {
public:
    HeldToFilePermissions() {
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
        held[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        changed_ = syscall(SYS_capset, &header_, held) == 0;
    }
    ~HeldToFilePermissions() {
        if (changed_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    HeldToFilePermissions(const HeldToFilePermissions&) = delete;
    HeldToFilePermissions& operator=(const HeldToFilePermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool changed_ = false;
};
#endif

using tests::DiscBuilder;
using tests::DiscRun;
using tests::kTestPassword;
using tests::ScriptedRandom;
using tests::SmallDisc;
using verify::VerificationOutcome;

std::string ProgressLine(int progress, const std::u16string& text) {
    return "progress " + std::to_string(progress) + " " + platform::ToSystemCodePage(text);
}

// The window's calls of a run whose control file was read: 5, 50 and 55, then one call per file
// that passed the random check, then the hiding.
std::vector<std::string> WindowCalls(int randomPasses) {
    const texts::UiTexts& texts = texts::Texts();
    std::vector<std::string> calls = {ProgressLine(5, texts.txtStatusDecrypt),
                                      ProgressLine(50, texts.txtStatusReadInfo),
                                      ProgressLine(55, texts.txtStatusCheck)};
    for (int i = 1; i <= randomPasses; ++i) {
        calls.push_back(ProgressLine(55 + i, texts.txtStatusCheck));
    }
    calls.push_back("hidden");
    return calls;
}

TEST(CheckInstallation, SoundDiscPassesWithProgressUpTo105AndOnlySectionMessages) {
    DiscBuilder disc = SmallDisc();
    disc.Seal(kTestPassword);
    DiscRun run;
    EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Valid);
    EXPECT_FALSE(run.invalid);

    const std::vector<std::string> sections = {
        "enter CheckCompleteFiles",  "leave CheckCompleteFiles", "enter CheckImportantFiles",
        "leave CheckImportantFiles", "enter CheckRandomFiles",   "leave CheckRandomFiles"};
    EXPECT_EQ(run.Lines(), sections);

    const texts::UiTexts& texts = texts::Texts();
    const auto calls = run.window.Calls();
    ASSERT_EQ(calls.size(), 3u + 50u + 1u);
    EXPECT_EQ(calls[0], ProgressLine(5, texts.txtStatusDecrypt));
    EXPECT_EQ(calls[1], ProgressLine(50, texts.txtStatusReadInfo));
    EXPECT_EQ(calls[2], ProgressLine(55, texts.txtStatusCheck));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(calls[3 + i], ProgressLine(56 + i, texts.txtStatusCheck));
    }
    EXPECT_EQ(calls.back(), "hidden");
}

TEST(CheckInstallation, MissingControlFileIsInvalidAtOnce) {
    DiscBuilder disc = SmallDisc();
    DiscRun run;
    EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Invalid);
    EXPECT_TRUE(run.invalid);
    EXPECT_EQ(run.Lines(), std::vector<std::string>{"log Critical Error! registry.sig not found!"});
    EXPECT_EQ(run.window.Calls(), std::vector<std::string>{"hidden"});
}

TEST(CheckInstallation, ControlFileNameInAnotherLetterCaseIsFound) {
    DiscBuilder disc = SmallDisc();
    disc.Seal(kTestPassword);
    std::filesystem::rename(disc.Root() / "registry.sig", disc.Root() / "REGISTRY.SIG");
    DiscRun run;
    EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Valid) << run.Lines().size();
}

TEST(CheckInstallation, FirstMissingRecordedPathInKeyOrderEndsTheChecks) {
    DiscBuilder disc = SmallDisc();
    disc.Seal(kTestPassword);
    std::filesystem::remove(disc.Native("zz.txt"));
    std::filesystem::remove(disc.Native("B.txt"));
    DiscRun run;
    EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Invalid);
    const std::vector<std::string> expected = {"enter CheckCompleteFiles",
                                               "log Missing File: B.txt"};
    EXPECT_EQ(run.Lines(), expected);
    EXPECT_EQ(run.window.Calls(), WindowCalls(0));
}

TEST(CheckInstallation, RecordedFoldersAndSkippedKeysPassCompleteness) {
    DiscBuilder disc = SmallDisc();
    auto state = disc.RecordedState();
    EXPECT_EQ(tests::ValueOf(*state, "Lumora\\HTML"), "0");
    tests::Put(*state, ">nothing\\by this name", "0");
    tests::Put(*state, "lumora\\html\\0\\0001.HTML", tests::ValueOf(*state, "A.txt"));
    disc.Seal(*state, kTestPassword);
    DiscRun run;
    // ">" sorts before "A": r = 2 draws the second entry, "A.txt", never the ">" key.
    EXPECT_EQ(
        run.Execute(disc.Root(), std::make_unique<ScriptedRandom>(std::vector<int64_t>(50, 2))),
        VerificationOutcome::Valid);
    EXPECT_TRUE(run.HasLine("leave CheckCompleteFiles"));
    EXPECT_FALSE(run.HasLine("log Missing File: >nothing\\by this name"));
}

struct ImportantFileFault {
    const char* name;
    std::function<void(DiscBuilder&, std::unique_ptr<persist::DMap>&)> damage;
    std::string line;
};

// Damages a small disc as the case says, seals it as damaged and verifies it into `run`: the
// disc is invalid, and the checks end in the important files with the case's line.
void ExpectImportantFault(const ImportantFileFault& test, DiscRun& run) {
    DiscBuilder disc = SmallDisc();
    auto state = disc.RecordedState();
    test.damage(disc, state);
    disc.Seal(*state, kTestPassword);
    EXPECT_EQ(run.Execute(disc.Root()), VerificationOutcome::Invalid);
    const std::vector<std::string> lines = {"enter CheckCompleteFiles", "leave CheckCompleteFiles",
                                            "enter CheckImportantFiles", test.line};
    EXPECT_EQ(run.Lines(), lines);
}

const ImportantFileFault kImportantFaults[] = {
    {"not recorded",
     [](DiscBuilder&, std::unique_ptr<persist::DMap>& state) {
         state = tests::CopyWithout(*state, "Lumora\\HTML\\default.css");
     },
     "log Datei Lumora\\HTML\\default.css: Nicht in RecordedState enthalten!"},
    {"recorded in another letter case",
     [](DiscBuilder&, std::unique_ptr<persist::DMap>& state) {
         const std::string digest = tests::ValueOf(*state, "Docs\\index.html");
         state = tests::CopyWithout(*state, "Docs\\index.html");
         tests::Put(*state, "docs\\index.html", digest);
     },
     "log Datei Docs\\index.html: Nicht in RecordedState enthalten!"},
    {"missing",
     [](DiscBuilder& disc, std::unique_ptr<persist::DMap>& state) {
         // Recorded as a folder that exists, so that completeness passes.
         std::filesystem::remove(disc.Native("rvut.od"));
         std::filesystem::create_directory(disc.Native("rvut.od"));
         tests::Put(*state, "rvut.od", "0");
     },
     "log Datei rvut.od: Wurde gelöscht!"},
    {"changed",
     [](DiscBuilder& disc, std::unique_ptr<persist::DMap>&) { disc.Write("rvs.od", "altered"); },
     "log Datei rvs.od: Überprüfung fehlgeschlagen!"},
};

TEST(CheckInstallation, ImportantFileFaultsFailWithTheirMessageAndSkipTheRandomCheck) {
    for (const ImportantFileFault& test : kImportantFaults) {
        SCOPED_TRACE(test.name);
        DiscRun run;
        // The failed step is not left: only the random check leaves its section on a failure.
        ExpectImportantFault(test, run);
        EXPECT_TRUE(run.invalid);
        EXPECT_EQ(run.window.Calls(), WindowCalls(0));
    }
}

// The digests may read the files in the order of their data on the disc, but the verdict is
// the list's: of two faults, the one listed first is reported, wherever its file lies.
TEST(CheckInstallation, OfTwoImportantFileFaultsTheFirstListedIsReported) {
    const auto rewrite = [](DiscBuilder& disc, const std::string& path) {
        // A new file: its inode (and its data) now come after every other file's.
        std::filesystem::remove(disc.Native(path));
        disc.Write(path, "altered");
    };
    const ImportantFileFault cases[] = {
        {"two changed",
         [&](DiscBuilder& disc, std::unique_ptr<persist::DMap>&) {
             disc.Write("rv.od", "altered");
             rewrite(disc, "Docs\\Introduction.pdf");
         },
         "log Datei Docs\\Introduction.pdf: Überprüfung fehlgeschlagen!"},
        {"changed before not recorded",
         [&](DiscBuilder& disc, std::unique_ptr<persist::DMap>& state) {
             rewrite(disc, "Docs\\OrderForm.HR.pdf");
             state = tests::CopyWithout(*state, "rvt.od");
         },
         "log Datei Docs\\OrderForm.HR.pdf: Überprüfung fehlgeschlagen!"},
        {"not recorded before changed",
         [&](DiscBuilder& disc, std::unique_ptr<persist::DMap>& state) {
             state = tests::CopyWithout(*state, "Lumora\\HTML\\default.css");
             rewrite(disc, "rvs.od");
         },
         "log Datei Lumora\\HTML\\default.css: Nicht in RecordedState enthalten!"},
    };
    for (const ImportantFileFault& test : cases) {
        SCOPED_TRACE(test.name);
        DiscRun run;
        ExpectImportantFault(test, run);
    }
}

TEST(CheckInstallation, ImportantFilesAreExaminedInOrderWithRepeats) {
    const auto& files = verify::ImportantFiles();
    ASSERT_EQ(files.size(), 24u);
    EXPECT_EQ(std::count(files.begin(), files.end(), "Docs\\untranslated"), 4);
    EXPECT_EQ(std::count(files.begin(), files.end(), "Lumora\\HTML\\themes_overview.html"), 2);
    EXPECT_EQ(files[9], "Lumora\\HTML\\IMAGES\\bottomleft.gif");
    EXPECT_EQ(files[23], "Docs\\Images\\rv_top02.gif");
}

struct CryptoLibraryCase {
    const char* name;
    const char* onDisc;  // where a copy of the library lies on the disc; null: none
    bool loaded;         // whether the running program loaded that copy (else one elsewhere)
    bool recorded;
    bool changedAfterSealing;
    std::string line;  // empty: the disc passes
};

// The library that the running program has loaded must be recorded and unchanged when it lies
// on the disc; a program that runs from elsewhere checks a copy in the disc root instead.
TEST(CheckInstallation, LoadedCryptoLibraryOnTheDiscElseTheRootsCopyMustBeRecordedAndUnchanged) {
    const std::string root = verify::CryptoLibraryFileName();
    const std::string folder = "linux-x86_64\\lib\\" + root;
    const auto notRecorded = [](const std::string& path) {
        return "log Datei " + path + ": Nicht in RecordedState enthalten!";
    };
    const auto changed = [](const std::string& path) {
        return "log Datei " + path + ": Überprüfung fehlgeschlagen!";
    };
    const CryptoLibraryCase cases[] = {
        {"none on the disc", nullptr, false, false, false, ""},
        {"in the root, recorded and unchanged", root.c_str(), false, true, false, ""},
        {"in the root, not recorded", root.c_str(), false, false, false, notRecorded(root)},
        {"in the root, changed", root.c_str(), false, true, true, changed(root)},
        {"loaded from the disc, recorded and unchanged", folder.c_str(), true, true, false, ""},
        {"loaded from the disc, not recorded", folder.c_str(), true, false, false,
         notRecorded(folder)},
        {"loaded from the disc, changed", folder.c_str(), true, true, true, changed(folder)},
        // Not what the program loaded, and not in the root: the step leaves it to the others.
        {"on the disc, not loaded", folder.c_str(), false, true, true, ""},
    };
    for (const CryptoLibraryCase& test : cases) {
        SCOPED_TRACE(test.name);
        DiscBuilder disc = SmallDisc();
        if (test.onDisc != nullptr) {
            disc.Write(test.onDisc, "a library image");
        }
        auto state = test.recorded || test.onDisc == nullptr
                         ? disc.RecordedState()
                         : tests::CopyWithout(*disc.RecordedState(), test.onDisc);
        disc.Seal(*state, kTestPassword);
        if (test.changedAfterSealing) {
            disc.Write(test.onDisc, "a replaced library image");
        }
        DiscRun run;
        // Draw only the first entry, so that the random check never reads the library itself.
        verify::CheckSettings settings =
            run.Settings(std::make_unique<ScriptedRandom>(std::vector<int64_t>(50, 0)));
        if (test.loaded) {
            settings.loadedCryptoLibrary = disc.Native(test.onDisc);
        }
        run.outcome = verify::VerifyDisc(disc.Root(), run.window, run.channel, std::move(settings));
        if (test.line.empty()) {
            EXPECT_EQ(run.outcome, VerificationOutcome::Valid) << run.Lines().back();
        } else {
            EXPECT_EQ(run.outcome, VerificationOutcome::Invalid);
            EXPECT_EQ(run.Lines().back(), test.line);
            // The list is not examined after the library failed.
            EXPECT_EQ(run.Lines().size(), 4u);
        }
    }
}

// The map of the fixture disc in key order: "A.txt", "B.txt", "Docs", ..., "zz.txt".
class RandomCheck : public ::testing::Test {
protected:
    void SetUp() override {
        state = disc.RecordedState();
        for (persist::DIterator entry = state->Start(); !entry.AtEnd(); entry.Advance()) {
            keys.push_back(entry.Key().AsString());
        }
        ASSERT_EQ(keys.front(), "A.txt");
        ASSERT_EQ(keys[1], "B.txt");
        ASSERT_EQ(keys.back(), "zz.txt");
    }
    int64_t Draw(const std::string& key) const {
        return std::find(keys.begin(), keys.end(), key) - keys.begin() + 1;
    }
    int RandomPasses(const DiscRun& run) const {
        const auto progress = run.window.Progress();
        return static_cast<int>(
            std::count_if(progress.begin(), progress.end(), [](int p) { return p > 55; }));
    }

    DiscBuilder disc = SmallDisc();
    std::unique_ptr<persist::DMap> state;
    std::vector<std::string> keys;
};

TEST_F(RandomCheck, DrawsFromZeroToTheEntryCountAndZeroAndOneBothSelectTheFirst) {
    const int64_t c = static_cast<int64_t>(keys.size());
    struct {
        const char* changed;
        std::vector<int64_t> draws;
        int passesBefore;
    } cases[] = {
        {"A.txt", {0}, 0},
        {"A.txt", {1}, 0},
        {"B.txt", {0, 1, 2}, 2},
        {"zz.txt", {0, c}, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.changed + std::string(" after ") + std::to_string(test.draws.size()));
        DiscBuilder fresh = SmallDisc();
        fresh.Seal(kTestPassword);
        fresh.Write(test.changed, "changed after sealing");
        std::vector<int64_t> uppers;
        DiscRun run;
        EXPECT_EQ(run.Execute(fresh.Root(), std::make_unique<ScriptedRandom>(test.draws, &uppers)),
                  VerificationOutcome::Invalid);
        // The mismatch is logged before the section is left.
        const std::vector<std::string> lines = {
            "enter CheckCompleteFiles",
            "leave CheckCompleteFiles",
            "enter CheckImportantFiles",
            "leave CheckImportantFiles",
            "enter CheckRandomFiles",
            "log Datei " + std::string(test.changed) + ": Überprüfung fehlgeschlagen!",
            "leave CheckRandomFiles"};
        EXPECT_EQ(run.Lines(), lines);
        EXPECT_EQ(RandomPasses(run), test.passesBefore);
        EXPECT_EQ(uppers, std::vector<int64_t>(test.draws.size(), c));
        EXPECT_EQ(run.window.Calls(), WindowCalls(test.passesBefore));
    }
}

TEST_F(RandomCheck, FolderDrawsAreRepeatedWithoutCounting) {
    disc.Seal(kTestPassword);
    disc.Write("zz.txt", "changed after sealing");
    DiscRun run;
    const std::vector<int64_t> draws = {Draw("Docs"), Draw("B.txt"), Draw("Lumora\\HTML"),
                                        Draw("Lumora"), Draw("zz.txt")};
    run.Execute(disc.Root(), std::make_unique<ScriptedRandom>(draws));
    EXPECT_TRUE(run.HasLine("log Datei zz.txt: Überprüfung fehlgeschlagen!"));
    EXPECT_EQ(RandomPasses(run), 1);
}

TEST_F(RandomCheck, ErrorsInsideTheChecksMarkTheDiscInvalidAndStillHideTheWindow) {
    struct {
        const char* name;
        std::function<void(persist::DMap&)> edit;
        std::vector<int64_t> draws;
    } cases[] = {
        // ">" sorts before "A": the key is the first entry.
        {"a \">\" key drawn", [](persist::DMap& map) { tests::Put(map, ">A", "0"); }, {1}},
        {"a recorded file that cannot be read",
         [this](persist::DMap& map) {
             // Sorts first: "0" comes before "A".
             tests::Put(map, "0unreadable.txt", tests::ValueOf(map, "A.txt"));
             disc.Write("0unreadable.txt", "x");
             std::filesystem::permissions(disc.Native("0unreadable.txt"),
                                          std::filesystem::perms::none);
#ifndef _WIN32
             const int fd = open(disc.Native("0unreadable.txt").c_str(), O_RDONLY);
             EXPECT_TRUE(fd < 0 && errno == EACCES) << "the case would show nothing";
             if (fd >= 0) {
                 close(fd);
             }
#endif
         },
         {0}},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
#ifdef _WIN32
        // Windows has no mode that keeps the owner from reading: that case is Linux's.
        if (std::string(test.name) == "a recorded file that cannot be read") {
            continue;
        }
#else
        const HeldToFilePermissions held;  // root too: the unreadable file stays unreadable
#endif
        auto edited = disc.RecordedState();
        test.edit(*edited);
        disc.Seal(*edited, kTestPassword);
        DiscRun run;
        EXPECT_EQ(run.Execute(disc.Root(), std::make_unique<ScriptedRandom>(test.draws)),
                  VerificationOutcome::Invalid);
        EXPECT_TRUE(run.invalid);
        const auto lines = run.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("log Error while checking: ", 0), 0u) << lines.back();
        EXPECT_EQ(run.window.Calls().back(), "hidden");
    }
}

TEST(RandomSource, SeededDrawsCoverZeroToUpperInclusiveEvenly) {
    verify::SeededRandom random(1);
    std::map<int64_t, int> counts;
    for (int i = 0; i < 40000; ++i) {
        ++counts[random.UniformInclusive(3)];
    }
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 3);
    for (const auto& [value, count] : counts) {
        EXPECT_NEAR(count, 10000, 500) << value;
    }
}

TEST(CheckInstallation, SettingsWithOnlyAFlagUseTheBuiltInPasswordAndSetThatFlag) {
    DiscBuilder disc = SmallDisc();
    disc.Seal();  // with the build's own password
    auto sink = std::make_shared<platform::MemorySink>();
    platform::DiagnosticChannel channel(sink);
    tests::RecordingWindow window;
    std::atomic<bool> invalid{false};
    EXPECT_EQ(verify::VerifyDisc(disc.Root(), window, channel, {invalid}),
              VerificationOutcome::Valid);
    EXPECT_FALSE(invalid.load());

    disc.Write("rv.od", "altered");
    EXPECT_EQ(verify::VerifyDisc(disc.Root(), window, channel, {invalid}),
              VerificationOutcome::Invalid);
    EXPECT_TRUE(invalid.load());
}

}  // namespace
