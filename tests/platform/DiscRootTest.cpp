// Which folder is the disc's root for a program file: the parent of the program's own folder on
// a disc, or the current folder (an empty root) for any other program.
#include "platform/DiscRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TestFiles.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct RootCase {
    const char* name;
    const char* program;        // below the test's folder
    const char* discMark;       // a file made there first ("" for none); a trailing / a folder
    bool rootIsProgramsParent;  // else the current folder
};

class DiscRootOfProgramTest : public testing::TestWithParam<RootCase> {};

TEST_P(DiscRootOfProgramTest, FindsTheRootOfAProgramInItsOwnFolderOnly) {
    const RootCase& c = GetParam();
    const tests::TempFolder folder;
    const fs::path program = folder / c.program;
    tests::WriteFile(program,
                     "\x7f"
                     "ELF");
    const std::string mark = c.discMark;
    if (!mark.empty() && mark.back() == '/') {
        fs::create_directories(folder / mark);
    } else if (!mark.empty()) {
        tests::WriteFile(folder / mark, "sealed");
    }
    const fs::path expected =
        c.rootIsProgramsParent ? program.parent_path().parent_path() : fs::path();
    EXPECT_EQ(DiscRootOfProgram(program), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DiscRootOfProgramTest,
    testing::Values(
        RootCase{"InItsFolderBesideTheControlFile", "disc/linux-x86_64/autorun_hr",
                 "disc/registry.sig", true},
        RootCase{"InItsFolderBesideTheContentFolder", "disc/linux-x86_64/autorun_hr",
                 "disc/Lumora/", true},
        // The program beside its launcher, which the launcher starts.
        RootCase{"BesideItsLauncher", "disc/linux-x86_64/autorun_hr.bin", "disc/registry.sig",
                 true},
        RootCase{"InItsFolderSpelledInCapitals", "disc/LINUX-X86_64/autorun_hr",
                 "disc/REGISTRY.SIG", true},
        // The folder's name alone makes no disc.
        RootCase{"InAFolderOfThatNameWithNoDiscAround", "build/linux-x86_64/autorun_hr", "", false},
        RootCase{"BesideAControlFileThatIsAFolder", "disc/linux-x86_64/autorun_hr",
                 "disc/registry.sig/", false},
        RootCase{"InTheDiscRoot", "disc/autorun_hr", "disc/registry.sig", false},
        RootCase{"InTheOtherSystemsFolder", "disc/windows-x86_64/autorun_hr", "disc/registry.sig",
                 false},
        RootCase{"InAnotherFolderOfTheDisc", "disc/Docs/autorun_hr", "disc/registry.sig", false},
        RootCase{"InAFolderBelowItsFolder", "disc/linux-x86_64/bin/autorun_hr", "disc/registry.sig",
                 false}),
    [](const testing::TestParamInfo<RootCase>& param) { return std::string(param.param.name); });

TEST(DiscRootOfProgram, AProgramAtTheTopOfTheFileSystemHasTheCurrentFolder) {
    EXPECT_EQ(DiscRootOfProgram("/autorun_hr"), fs::path());
    EXPECT_EQ(DiscRootOfProgram(""), fs::path());
}

TEST(RunningProgramFile, IsTheProcesssOwnFile) {
    EXPECT_EQ(RunningProgramFile(), fs::canonical("/proc/self/exe"));
}

}  // namespace
}  // namespace platform
