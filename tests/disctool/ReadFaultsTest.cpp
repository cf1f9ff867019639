// disctool on a disc or a content folder that fails under it (faultfs): read errors in the
// middle of a file and a folder that vanishes after some reads. `verify` and `verify --full`
// call the disc invalid naming the file; `build` names the file and leaves nothing of OUT.
// Each case runs disctool from a child process under a time and memory bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>

#include "common/BoundedRun.h"
#include "faultfs/FaultMount.h"
#include "tests/disctool/ContentSource.h"
#include "tests/disctool/DisctoolRuns.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The 64-bit type matters: RunCases computes 2048 * kMiB = 2147483648, one more than a signed
// 32-bit integer can hold.
constexpr int64_t kMiB = 1024 * 1024;

// One row of a fault table. `rules` shapes the mount that disctool reads through, and `named` is
// searched for in what it prints, so it must be written in the spelling that the test's own lambda
// compares.
struct ToolCase {
    std::string name;
    FaultRules rules;
    std::string named;  // what the output must name
};

// A content folder with a file large enough for a read error in its middle.
ContentSource LargeContent() {
    ContentSource source;
    // The padding makes the file longer than 300000 bytes whatever the size of the PDF before it,
    // so a read error at offset 200000 falls inside the file. A shorter padding would move that
    // offset past the end, where no read would meet it.
    source.Write("Docs/Introduction.pdf", OnePagePdf("Uvod") + std::string(300000, '%'));
    return source;
}

// The disc built from it, sealed and valid.
fs::path BuiltDisc(const ContentSource& source, const TempFolder& place) {
    fs::path out = place / "disc";
    const ProcessResult built =
        RunDisctool({"build", source.RootString(), out.string(), "--program", ""});
    // A function that returns a value cannot use the ASSERT macros, so a failed build is thrown.
    // The test then fails here with disctool's own message and does not go on to test faults on a
    // disc that was never complete.
    if (built.exitCode != 0) {
        throw std::runtime_error("the fixture disc was not built: " + built.err);
    }
    return out;
}

// Runs every case over the same real folder, each through a mount of its own. The mount is a local
// of the loop body, so one case's faults are gone before the next begins. `run` works in a child
// process, where a failed EXPECT would not reach this one; that is why it returns its complaint as
// text, which is printed and judged here.
void RunCases(const fs::path& folder, const std::vector<ToolCase>& cases,
              const std::function<std::string(const FaultMount&, const ToolCase&)>& run) {
    for (const ToolCase& test : cases) {
        SCOPED_TRACE(test.name);
        const FaultMount mount(folder, test.rules);
        // The bounds are 60 seconds and 2 GiB for a whole case, which may hold several runs of
        // disctool. A run that retries a failing read forever ends as a failed case and does not
        // hang the suite.
        const auto result = RunBounded(Bounds{60s, 2048 * kMiB}, [&] { return run(mount, test); });
        std::cout << test.name << ": " << result << "\n";
        EXPECT_TRUE(result.Passed()) << result;
    }
}

TEST(ReadFaults, VerifyCallsTheDiscInvalidNamingTheFile) {
    SKIP_UNLESS_FAULT_MOUNTS();
    const ContentSource source = LargeContent();
    const TempFolder place;
    // The disc is built in the real folder before any mount exists, so the control file is sound
    // and the faults touch only the verification.
    const fs::path disc = BuiltDisc(source, place);
    RunCases(disc,
             {
                 {"a read error in an important file",
                  {.readErrors = {{"Docs/Introduction.pdf", 200000}}},
                  "Docs\\Introduction.pdf"},
                 {"a read error in the control file",
                  {.readErrors = {{"registry.sig", 64}}},
                  "registry.sig"},
                 {"a read error in the archive",
                  {.readErrors = {{"Lumora/data.zip", 100}}},
                  "Lumora\\data.zip"},
                 {"the disc vanishes after 30 reads", {.vanishAfterReads = 30}, ""},
             },
             [](const FaultMount& mount, const ToolCase& test) -> std::string {
                 // Both forms of the full check run in every case. With the sample check added
                 // below, the archive case makes two calls and the other three cases make three.
                 std::vector<Lines> calls = {{"verify", "--full", mount.RootString()},
                                             {"verify", "--full", "--json", mount.RootString()}};
                 // The sample meets a fault in an important file, the control file, or a disc
                 // that is gone; a file it may not draw, it may pass.
                 if (test.named != "Lumora\\data.zip") {
                     calls.push_back({"verify", mount.RootString()});
                 }
                 for (const Lines& args : calls) {
                     const ProcessResult result = RunDisctool(args);
                     const std::string said = result.out + result.err;
                     const std::string call = ::testing::PrintToString(args);
                     // Only 1 counts as a verdict here. A crash, or any other failure code, is
                     // reported with all that the run printed.
                     if (result.exitCode != 1) {
                         return call + " exit code " + std::to_string(result.exitCode) + ":\n" +
                                said;
                     }
                     const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
                     const Lines out = SplitLines(result.out);
                     // With --json the whole of stdout must parse as one document, and a missing
                     // verdict reads as not invalid. In the plain form the last line carries the
                     // verdict, after any lines about single files.
                     const bool invalid =
                         json ? nlohmann::json::parse(result.out).value("verdict", "") == "invalid"
                              : !out.empty() && out.back().rfind("disc invalid", 0) == 0;
                     if (!invalid) {
                         return call + " did not call the disc invalid:\n" + said;
                     }
                     // The sample names the file as its diagnostics do, natively.
                     std::string named = test.named;
                     // The sample call has the mount's path as its second argument, so this tells
                     // it from the two full calls. For it, Docs\Introduction.pdf is looked up as
                     // Docs/Introduction.pdf.
                     if (args[1] != "--full") {
                         std::replace(named.begin(), named.end(), '\\', '/');
                     } else if (json) {
                         // `said` is raw JSON text, in which a backslash is doubled. Dumping the
                         // name gives the same escaping, and the next line takes off the quotes
                         // that dump adds: Docs\Introduction.pdf is searched for as
                         // Docs\\Introduction.pdf.
                         named = nlohmann::json(named).dump();
                         named = named.substr(1, named.size() - 2);
                     }
                     if (said.find(named) == std::string::npos) {
                         return call + " does not name " + named + ":\n" + said;
                     }
                     std::cout << call << ":\n" << said << std::flush;
                 }
                 return "";
             });
}

TEST(ReadFaults, BuildNamesTheFileThatCannotBeReadAndLeavesNothing) {
    SKIP_UNLESS_FAULT_MOUNTS();
    const ContentSource source = LargeContent();
    // Here the mount stands over the content folder, while OUT lies in a temporary folder outside
    // it, so the build can write and clean up even when its source has vanished.
    RunCases(source.Root(),
             {
                 {"a read error in a file of the tree",
                  {.readErrors = {{"Docs/Introduction.pdf", 200000}}},
                  "Docs/Introduction.pdf"},
                 {"a read error at the start of a revelation's PDF",
                  {.readErrors = {{"Revelations/0001.pdf", 0}}},
                  "unreadable PDF: Revelations/0001.pdf (cannot be read: Input/output error)"},
                 {"a read error in a revelation's PDF",
                  {.readErrors = {{"Revelations/0002.pdf", 10}}},
                  "0002.pdf"},
                 {"a read error in a revelation's page",
                  {.readErrors = {{"Lumora/HTML/1/1001.html", 10}}},
                  "1001.html"},
                 {"the content folder vanishes after 40 reads", {.vanishAfterReads = 40}, ""},
             },
             [](const FaultMount& mount, const ToolCase& test) -> std::string {
                 // A new folder for each case, empty until disctool runs. Whatever is found in it
                 // afterwards was left by this build.
                 const TempFolder place;
                 const ProcessResult result = RunDisctool(
                     {"build", mount.RootString(), (place / "disc").string(), "--program", ""});
                 const std::string said = result.out + result.err;
                 if (result.exitCode != 1) {
                     return "exit code " + std::to_string(result.exitCode) + ":\n" + said;
                 }
                 // The output of both streams is joined with stdout first, so the message must be
                 // the very first thing printed. A progress line on stdout before it would fail
                 // the case too.
                 if (said.rfind("disctool: not built: ", 0) != 0 ||
                     said.find(test.named) == std::string::npos) {
                     return "the message does not name " + test.named + ":\n" + said;
                 }
                 // The trace lines of a verification, such as "enter CheckCompleteFiles", belong
                 // to `verify`. A failed build must show its reason without them.
                 if (said.find("enter Check") != std::string::npos) {
                     return "the message holds the verification's trace:\n" + said;
                 }
                 std::cout << said << std::flush;
                 // Lists the parent of OUT and not OUT itself, so a working folder or file left
                 // beside OUT is caught as well.
                 const Lines left = FolderNames(place.Path());
                 return left.empty() ? "" : "left " + ::testing::PrintToString(left);
             });
}

}  // namespace
}  // namespace tests
