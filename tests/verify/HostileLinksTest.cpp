// Links and special files on a disc under verification: no digest and no walk may leave the
// disc root, a link inside the disc still works. Each case runs the verification in a child
// process under a time and memory bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "VerifyTestSupport.h"
#include "common/BoundedRun.h"
#include "platform/DiscFileSystem.h"
#include "verify/CheckInstallation.h"
#include "verify/Digest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::Bounds;
using tests::DiscBuilder;
using tests::DiscRun;
using tests::kTestPassword;
using tests::RunBounded;
using tests::SmallDisc;
namespace LumoraCrypt = verify::LumoraCrypt;
using verify::VerificationOutcome;

constexpr int64_t kMiB = 1024 * 1024;

struct LinkCase {
    const char* name;
    // Seals the disc and then makes it hostile (or seals it hostile).
    std::function<void(DiscBuilder&)> prepare;
    VerificationOutcome outcome;
    std::string line;  // a diagnostic line that must appear (empty: none beyond the sections)
    int64_t draw = 1;  // every random draw; 1 is "A.txt"
};

// Seals the disc as it is now, with `edit` applied to the recorded state first.
void SealWith(DiscBuilder& disc, const std::function<void(persist::DMap&)>& edit) {
    auto state = disc.RecordedState();
    edit(*state);
    disc.Seal(*state, kTestPassword);
}

// A file next to the disc, outside its root.
fs::path Outside(DiscBuilder& disc, const std::string& name) {
    return disc.Root().parent_path() / (disc.Root().filename().string() + "-" + name);
}

const LinkCase kLinkCases[] = {
    {"an important file linked to /proc/self/pagemap",
     [](DiscBuilder& disc) {
         disc.Seal(kTestPassword);
         fs::remove(disc.Native("rvut.od"));
         fs::create_symlink("/proc/self/pagemap", disc.Native("rvut.od"));
     },
     VerificationOutcome::Invalid, "log Error while checking: Cannot open file \"rvut.od\"."},
    {"a recorded folder linked to /",
     [](DiscBuilder& disc) {
         SealWith(disc, [](persist::DMap& state) { tests::Put(state, "Lumora\\root", "0"); });
         fs::create_directory_symlink("/", disc.Native("Lumora\\root"));
     },
     VerificationOutcome::Valid, ""},
    {"a drawn file linked to a file outside the disc, its digest recorded",
     [](DiscBuilder& disc) {
         tests::WriteFile(Outside(disc, "secret"), "outside the disc\n");
         SealWith(disc, [&](persist::DMap& state) {
             tests::Put(state, "A.txt", tests::Md5sumOf(Outside(disc, "secret")));
         });
         fs::remove(disc.Native("A.txt"));
         fs::create_symlink("../" + Outside(disc, "secret").filename().string(),
                            disc.Native("A.txt"));
     },
     VerificationOutcome::Invalid, "log Error while checking: Cannot open file \"A.txt\"."},
    {"a drawn file linked to another file of the disc",
     [](DiscBuilder& disc) {
         fs::remove(disc.Native("B.txt"));
         fs::create_symlink("Docs/index.html", disc.Native("B.txt"));
         disc.Seal(kTestPassword);
     },
     VerificationOutcome::Valid, "", 2},
    {"a drawn file reached through a folder link inside the disc",
     [](DiscBuilder& disc) {
         // "0html" sorts first, so every draw takes it.
         SealWith(disc, [&](persist::DMap& state) {
             tests::Put(state, "0html\\default.css",
                        tests::Md5sumOf(disc.Native("Lumora\\HTML\\default.css")));
         });
         fs::create_directory_symlink("Lumora/HTML", disc.Native("0html"));
     },
     VerificationOutcome::Valid, ""},
    {"a recorded file replaced by a named pipe",
     [](DiscBuilder& disc) {
         disc.Seal(kTestPassword);
         fs::remove(disc.Native("A.txt"));
         ASSERT_EQ(mkfifo(disc.Native("A.txt").c_str(), 0600), 0);
     },
     VerificationOutcome::Invalid, "log Missing File: A.txt"},
};

TEST(HostileLinks, VerificationStaysOnTheDiscWithinItsBounds) {
    for (const LinkCase& test : kLinkCases) {
        SCOPED_TRACE(test.name);
        DiscBuilder disc = SmallDisc();
        test.prepare(disc);
        if (HasFatalFailure()) {
            return;
        }
        const auto result = RunBounded(Bounds{10s, 256 * kMiB}, [&]() -> std::string {
            DiscRun run;
            verify::TCheckInstallation check(
                platform::DiscFileSystem(disc.Root()), run.window, run.channel,
                run.Settings(
                    std::make_unique<tests::ScriptedRandom>(std::vector<int64_t>(50, test.draw))));
            if (check.Execute() != test.outcome) {
                return "another outcome; lines: " + ::testing::PrintToString(run.Lines());
            }
            const auto lines = run.Lines();
            const bool reported =
                std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.rfind(test.line, 0) == 0; });
            if (!test.line.empty() && !reported) {
                return "no line \"" + test.line + "\" in " + ::testing::PrintToString(run.Lines());
            }
            // The walk lists the disc, never what a link out of it leads to.
            for (const std::string& entry : check.DiscTreeListing()) {
                if (entry.rfind(">Lumora\\root\\", 0) == 0 ||
                    entry.rfind("Lumora\\root\\", 0) == 0) {
                    return "the walk left the disc: " + entry;
                }
            }
            return "";
        });
        std::cout << test.name << ": " << result << "\n";
        EXPECT_TRUE(result.Passed()) << result;
    }
}

// A file that claims 0 bytes and delivers more (a system file) has no digest.
TEST(HostileLinks, ADigestThatReceivesMoreBytesThanTheSizeFails) {
    const auto result = RunBounded(Bounds{5s, 64 * kMiB}, []() -> std::string {
        persist::TFileStream status("/proc/self/status");
        if (status.Size() != 0) {
            return "the system file reports a size";
        }
        try {
            LumoraCrypt::FileDigest(status);
            return "a digest was made";
        } catch (const verify::CryptError& error) {
            return std::string(error.what()) == "The file delivers more bytes than its size."
                       ? ""
                       : error.what();
        }
    });
    EXPECT_TRUE(result.Passed()) << result;
}

}  // namespace
