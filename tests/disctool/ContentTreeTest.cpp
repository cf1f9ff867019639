// disctool build over content folders whose names or links cannot make a sound disc: every
// such entry is named in one report before anything is written, and links that are followed
// end. Each case runs the build in a child process under a time and memory bound.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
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

struct TreeCase {
    const char* name;
    std::function<void(ContentSource&)> spoil;
    Lines reported;      // the lines of the report, each in full
    bool image = false;  // with --iso
};

void Put(ContentSource& source, const std::string& path, std::string_view bytes = "x\n") {
    fs::create_directories((source.Root() / path).parent_path());
    WriteFile(source.Root() / path, bytes);
}

void Link(ContentSource& source, const std::string& target, const std::string& path) {
    fs::create_symlink(target, source.Root() / path);
}

// Runs the build in a bounded child and checks its refusal: exit 1, nothing on stdout, each
// expected line in the report, nothing written beside OUT (whose parent does not even exist
// unless the refusal comes first).
std::string ExpectRefused(const TreeCase& test, const ContentSource& source,
                          const fs::path& place) {
    const fs::path out = place / "disc";
    Lines args = {"build", source.RootString(), out.string(), "--program", ""};
    if (test.image) {
        args.insert(args.end(), {"--iso", (place / "disc.iso").string()});
    }
    const ProcessResult result = RunDisctool(args);
    if (result.exitCode != 1 || !result.out.empty()) {
        return "exit code " + std::to_string(result.exitCode) + "; said:\n" + result.out +
               result.err;
    }
    // The report holds the lines expected and no other (a name just within a bound among them).
    Lines said = SplitLines(result.err);
    Lines expected = {"disctool: not built: the content folder cannot make a disc:"};
    for (const std::string& line : test.reported) {
        expected.push_back("  " + line);
    }
    std::sort(said.begin() + (said.empty() ? 0 : 1), said.end());
    std::sort(expected.begin() + 1, expected.end());
    if (said != expected) {
        return "the report is not " + ::testing::PrintToString(expected) + ":\n" + result.err;
    }
    if (result.err.find("does not verify") != std::string::npos ||
        result.err.find("enter Check") != std::string::npos) {
        return "the verification ran:\n" + result.err;
    }
    if (!FolderNames(place).empty()) {
        return "the build left " + ::testing::PrintToString(FolderNames(place));
    }
    return "";
}

void RunRefusals(const std::vector<TreeCase>& cases) {
    for (const TreeCase& test : cases) {
        SCOPED_TRACE(test.name);
        ContentSource source;
        test.spoil(source);
        TempFolder place;
        const auto result = RunBounded(Bounds{60s, 1024 * kMiB},
                                       [&] { return ExpectRefused(test, source, place.Path()); });
        std::cout << test.name << ": " << result << "\n";
        EXPECT_TRUE(result.Passed()) << result;
    }
}

TEST(ContentTree, NamesTheDiscCannotHoldAreRefusedUpFront) {
    const std::string long65(65, 'n');
    RunRefusals({
        {"two files that differ only in letter case",
         [](ContentSource& s) {
             Put(s, "Docs/a.txt");
             Put(s, "Docs/A.txt");
         },
         {"names that differ only in letter case: Docs/A.txt, Docs/a.txt"}},
        {"two folders that differ only in letter case",
         [](ContentSource& s) {
             Put(s, "Docs/Sub/one.txt");
             Put(s, "Docs/SUB/two.txt");
         },
         {"names that differ only in letter case: Docs/SUB, Docs/Sub"}},
        {"letter case beyond ASCII",
         [](ContentSource& s) {
             Put(s,
                 "Lumora/\xc5\xbe"
                 "ivot.txt");
             Put(s,
                 "Lumora/\xc5\xbd"
                 "IVOT.txt");
         },
         {"names that differ only in letter case: Lumora/\xc5\xbdIVOT.txt, "
          "Lumora/\xc5\xbeivot.txt"}},
        {"a name spelled otherwise than one the build writes",
         [](ContentSource& s) {
             Put(s, "RV.OD");
             Put(s, "Lumora/DATA.ZIP");
         },
         {"differs only in letter case from rv.od, which the build writes: RV.OD",
          "differs only in letter case from data.zip, which the build writes: Lumora/DATA.ZIP"}},
        {"a name that is not UTF-8",
         [](ContentSource& s) { Put(s, "Docs/caf\xe9.txt"); },
         {"a name that is not valid UTF-8, so no path of the program reaches it: "
          "Docs/caf\\xE9.txt"}},
        {"a folder name that is not UTF-8",
         [](ContentSource& s) { Put(s, "Docs/\xff\xfe/inside.txt"); },
         {"a name that is not valid UTF-8, so no path of the program reaches it: Docs/\\xFF\\xFE"}},
        {"a backslash in a name",
         [](ContentSource& s) { Put(s, "Docs/a\\b.txt"); },
         {"a name that holds a backslash, which the disc's paths use to separate folders: "
          "Docs/a\\\\b.txt"}},
        {"with --iso: a character a Joliet name cannot hold",
         [](ContentSource& s) {
             Put(s, "Docs/what?.txt");
             Put(s, "Docs/time 10:30.txt");
             Put(s, "Docs/smile \xf0\x9f\x98\x80.txt");
         },
         {"a name that holds ?, which a Joliet name of the image cannot hold: Docs/what?.txt",
          "a name that holds :, which a Joliet name of the image cannot hold: Docs/time 10:30.txt",
          "a name that holds \xf0\x9f\x98\x80, which a Joliet name of the image cannot hold: "
          "Docs/smile \xf0\x9f\x98\x80.txt"},
         true},
        {"with --iso: a name longer than a Joliet name",
         [&](ContentSource& s) {
             Put(s, "Docs/" + long65);
             Put(s, "Docs/" + std::string(64, 'k'));
         },
         {"a name that is longer than the 64 characters of a Joliet name of the image (65): "
          "Docs/" +
          long65},
         true},
        {"every fault at once, one report",
         [](ContentSource& s) {
             Put(s, "Docs/a.txt");
             Put(s, "Docs/A.txt");
             Put(s, "Lumora/x\x80.txt");
             fs::remove(s.Root() / "Revelations/0001.pdf");
         },
         {"names that differ only in letter case: Docs/A.txt, Docs/a.txt",
          "a name that is not valid UTF-8, so no path of the program reaches it: "
          "Lumora/x\\x80.txt",
          "page without its PDF: revelation 0001 (Lumora/HTML/0/0001.html) has no "
          "Revelations/0001.pdf"}},
    });
}

TEST(ContentTree, LinksThatWouldNotEndOrLeadAwayAreRefusedByName) {
    RunRefusals({
        {"a link to itself",
         [](ContentSource& s) { Link(s, "loop", "Docs/loop"); },
         {"a link that loops: Docs/loop"}},
        {"two links to each other",
         [](ContentSource& s) {
             Link(s, "b", "Docs/a");
             Link(s, "a", "Docs/b");
         },
         {"a link that loops: Docs/a", "a link that loops: Docs/b"}},
        {"a link to the folder that holds it, and to the root",
         [](ContentSource& s) {
             Link(s, ".", "Docs/here");
             Link(s, "../..", "Lumora/HTML/top");
         },
         {"a link to a folder that contains it: Docs/here",
          "a link to a folder that contains it: Lumora/HTML/top"}},
        {"a link to a device",
         [](ContentSource& s) { Link(s, "/dev/zero", "Docs/zero"); },
         {"a link to a device, pipe or socket: Docs/zero"}},
        {"a pipe",
         [](ContentSource& s) { ASSERT_EQ(mkfifo((s.Root() / "Docs/pipe").c_str(), 0600), 0); },
         {"a device, pipe or socket, not a file or folder: Docs/pipe"}},
        {"a link to a folder outside the content folder",
         [](ContentSource& s) { Link(s, "/usr/share", "Docs/share"); },
         {"a link to a folder outside the content folder: Docs/share"}},
        {"a link to nothing",
         [](ContentSource& s) { Link(s, "gone.pdf", "Docs/old.pdf"); },
         {"a link to nothing: Docs/old.pdf"}},
    });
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
