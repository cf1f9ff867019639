// The verification on a disc that fails under it: read errors in the middle of a file and a
// disc that vanishes after some reads, brought by faultfs. The disc is invalid, the file named
// in the diagnostic channel, the progress window hidden; never valid, never a crash or a hang.
// Each case runs the verification in a child process under a time and memory bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "VerifyTestSupport.h"
#include "common/BoundedRun.h"
#include "faultfs/FaultMount.h"
#include "verify/CheckInstallation.h"
#include "verify/CryptModule.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::Bounds;
using tests::DiscRun;
using tests::FaultMount;
using tests::FaultRules;
using tests::RunBounded;
using verify::VerificationOutcome;

constexpr int64_t kMiB = 1024 * 1024;

struct FaultCase {
    std::string name;
    FaultRules rules;
    // The start of a diagnostic line that must appear, and a file it must name; when empty, any
    // of the verification's findings, naming its file.
    std::string line;
    std::string file;
};

// The small disc with a first key large enough for a read error in its middle, sealed.
tests::DiscBuilder FaultDisc() {
    tests::DiscBuilder disc = tests::SmallDisc();
    disc.Write("A.txt", std::string(200000, 'a'));
    disc.Seal(tests::kTestPassword);
    return disc;
}

std::string Verify(const fs::path& root, const FaultCase& test) {
    verify::LumoraCrypt::ModuleStart();
    DiscRun run;
    // Every draw takes A.txt, the first key.
    const VerificationOutcome outcome =
        run.Execute(root, std::make_unique<tests::ScriptedRandom>(std::vector<int64_t>(50, 1)));
    const auto lines = run.Lines();
    const std::string said = ::testing::PrintToString(lines);
    if (outcome != VerificationOutcome::Invalid || !run.invalid) {
        return "not invalid; lines: " + said;
    }
    if (run.window.HiddenCount() != 1) {
        return "the progress window was not hidden once";
    }
    const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        if (!test.line.empty()) {
            return line.rfind(test.line, 0) == 0 && line.find(test.file) != std::string::npos;
        }
        return line == "log Critical Error! registry.sig not found!" ||
               line.rfind("log Missing File: ", 0) == 0 || line.rfind("log Datei ", 0) == 0 ||
               (line.rfind("log Error while ", 0) == 0 &&
                (line.find(root.string()) != std::string::npos ||
                 line.find("Cannot open file \"") != std::string::npos));
    });
    return named ? "" : "no line \"" + test.line + "...\" naming " + test.file + " in " + said;
}

void RunCases(const std::vector<FaultCase>& cases) {
    for (const FaultCase& test : cases) {
        SCOPED_TRACE(test.name);
        const tests::DiscBuilder disc = FaultDisc();
        const FaultMount mount(disc.Root(), test.rules);
        const auto result =
            RunBounded(Bounds{20s, 256 * kMiB}, [&] { return Verify(mount.Root(), test); });
        std::cout << test.name << ": " << result << "\n";
        EXPECT_TRUE(result.Passed()) << result;
        if (!test.rules.readErrors.empty()) {
            EXPECT_TRUE(mount.SawResult(-EIO)) << "the fault never came";
        } else {
            EXPECT_EQ(mount.Reads().size(),
                      size_t(*test.rules.vanishAfterReads) + (mount.SawResult(-EIO) ? 1 : 0))
                << "the disc did not vanish where asked";
        }
    }
}

TEST(ReadFaults, AReadErrorMakesTheDiscInvalidNamingTheFile) {
    SKIP_UNLESS_FAULT_MOUNTS();
    RunCases({
        {"in the control file",
         {.readErrors = {{"registry.sig", 100}}},
         "log Error while decrypting: ",
         "registry.sig"},
        {"in an important file",
         {.readErrors = {{"rv.od", 0}}},
         "log Error while checking: ",
         "rv.od"},
        {"in an important file in a folder",
         {.readErrors = {{"Lumora/HTML/default.css", 5}}},
         "log Error while checking: ",
         "default.css"},
        {"in the middle of a drawn file",
         {.readErrors = {{"A.txt", 150000}}},
         "log Error while checking: ",
         "A.txt"},
    });
}

TEST(ReadFaults, ADiscThatVanishesMakesItInvalidNamingAFile) {
    SKIP_UNLESS_FAULT_MOUNTS();
    std::vector<FaultCase> cases;
    // From before the control file is read to the middle of the drawn files.
    for (const int64_t reads : {0, 1, 3, 10, 25, 40}) {
        cases.push_back(
            {"after " + std::to_string(reads) + " reads", {.vanishAfterReads = reads}, "", ""});
    }
    RunCases(cases);
}

}  // namespace
