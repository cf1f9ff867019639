// disctool build over content trees: a link to a folder inside is copied as that folder, an
// image whose tree does not verify is reported in plain words, and deep and wide trees cost
// linear time and memory. (What a tree that cannot make a disc is refused for is tried
// in-process, building/DiscBuildTest.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "common/BoundedRun.h"
#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

constexpr int64_t kMiB = 1024 * 1024;

void Link(ContentSource& source, const std::string& target, const std::string& path) {
    fs::create_symlink(target, source.Root() / path);
}

// A link to a folder inside the tree is copied as that folder, under the link's name, and the
// folder itself is copied too.
TEST(ContentTree, ALinkToAFolderInsideIsCopiedAsTheFolderBesideIt) {
    ContentSource source;
    Link(source, "../Lumora/HTML/IMAGES", "Docs/pictures");
    TempFolder place;
    const fs::path out = place / "disc";
    const auto result = RunBounded(Bounds{60s, 1024 * kMiB}, [&]() -> std::string {
        const ProcessResult built =
            RunDisctool({"build", source.RootString(), out.string(), "--program", ""});
        if (built.exitCode != 0) {
            return "not built:\n" + built.err;
        }
        for (const char* file : {"Docs/pictures/spacer.gif", "Lumora/HTML/IMAGES/spacer.gif"}) {
            if (!fs::is_regular_file(fs::symlink_status(out / file))) {
                return std::string("no file ") + file;
            }
        }
        const ProcessResult full = RunDisctool({"verify", "--full", out.string()});
        return full.exitCode == 0 ? "" : "does not verify in full:\n" + full.out;
    });
    EXPECT_TRUE(result.Passed()) << result;
}

}  // namespace
}  // namespace tests

namespace tests {
namespace {

// The image's tree altered after its extraction (a stand-in osirrox): the build's report names
// the file and why it fails in plain words, and none of the verification's diagnostic trace.
TEST(ContentTree, ADiscThatDoesNotVerifyIsReportedInPlainWords) {
    ContentSource source;
    TempFolder place;
    const fs::path tools = place / "tools";
    WriteFile(tools / "osirrox",
              "#!/bin/sh\n/usr/bin/osirrox \"$@\" || exit $?\n"
              "echo altered >> \"$5/Docs/index.html\"\n");
    fs::permissions(tools / "osirrox", fs::perms::owner_all);
    const fs::path out = place / "disc";
    const ProcessResult result =
        RunDisctoolInterrupted({"build", source.RootString(), out.string(), "--program", "",
                                "--iso", (place / "disc.iso").string()},
                               tools, [](int) {});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(SplitLines(result.err),
              (Lines{"disctool: not built: the image does not verify:",
                     "  its content differs from its recorded digest: Docs\\index.html"}))
        << result.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(FolderNames(place.Path()), Lines{"tools"});
}

}  // namespace
}  // namespace tests

namespace tests {
namespace {

struct BuildCost {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

// Builds a disc from the content folder plus `files` small files in folders of 1,000 and a
// chain of `depth` folders; throws when it is not built or does not verify in full.
BuildCost BuildLarge(int files, int depth) {
    ContentSource source;
    for (int i = 0; i < files; ++i) {
        WriteFile(
            source.Root() / "Docs/many" / std::to_string(i / 1000) / (std::to_string(i) + ".txt"),
            "file " + std::to_string(i) + "\n");
    }
    fs::path deep = source.Root() / "Docs/deep";
    for (int level = 0; level < depth; ++level) {
        deep /= "d";
    }
    WriteFile(deep / "bottom.txt", "at the bottom\n");
    TempFolder place;
    const fs::path out = place / "disc";
    const ProcessResult built =
        RunDisctool({"build", source.RootString(), out.string(), "--program", ""});
    if (built.exitCode != 0) {
        throw std::runtime_error("not built: " + built.err);
    }
    const ProcessResult full = RunDisctool({"verify", "--full", out.string()});
    if (full.exitCode != 0) {
        throw std::runtime_error("does not verify in full: " + full.out.substr(0, 2000));
    }
    return {built.seconds, built.cpuSeconds, built.peakKilobytes};
}

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// Four times the files and the depth cost about four times the time (a deep chain's paths
// grow with its depth, so their total length with its square) and about 1 KiB of memory for
// each file more: no walk copies the path of every level or looks each prefix up again. The
// counts can be raised for a measurement (CONTENT_TREE_FILES, CONTENT_TREE_DEPTH).
TEST(ContentTree, DeepAndWideFoldersBuildInLinearTimeAndMemory) {
    const int files = FromEnvironment("CONTENT_TREE_FILES", 3000);
    const int depth = FromEnvironment("CONTENT_TREE_DEPTH", 100);
    const BuildCost small = BuildLarge(files, depth);
    const BuildCost large = BuildLarge(4 * files, 4 * depth);
    std::cout << files << " files, " << depth << " levels: " << small.seconds << " s ("
              << small.cpuSeconds << " s of processor time), " << small.peakKiB << " KiB; "
              << 4 * files << " files, " << 4 * depth << " levels: " << large.seconds << " s ("
              << large.cpuSeconds << " s), " << large.peakKiB << " KiB\n";
    // A walk that resolved every folder's real path took 7.6 times as long, one that copied
    // the path of each level grew by 12 MiB. Processor time, not wall time: a loaded machine
    // stretches the one run and not the other.
    EXPECT_LT(large.cpuSeconds, 6 * small.cpuSeconds + 0.5);
    if (!UnderAddressSanitizer()) {  // whose quarantine holds freed memory back
        EXPECT_LT(large.peakKiB - small.peakKiB, 3 * files + 1536);
    }
}

}  // namespace
}  // namespace tests
