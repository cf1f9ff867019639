// The program in its own folder on the disc (linux-x86_64/autorun_hr.bin beside its launcher
// autorun_hr), as a user starts it by hand or from a file manager: the program itself from the
// disc root, from that folder and from an unrelated one, also through a dynamic loader named on
// the command line as the disc's start script does, and the launcher from an unrelated folder.
// It finds the disc each time: the page of a number typed opens from the disc, and the
// verification finds the disc sound.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "E2eTestSupport.h"
#include "common/Process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kLoader = "/lib64/ld-linux-x86-64.so.2";

enum class StartIn { DiscRoot, ProgramFolder, UnrelatedFolder };
// What is started: the program, the program through the system's loader, or its launcher.
enum class Started { Program, ProgramThroughTheLoader, Launcher };

struct StartCase {
    const char* name;
    StartIn folder;
    Started started;
};

class StartFolderTest : public tests::ProgramSessionTest,
                        public testing::WithParamInterface<StartCase> {};

TEST_P(StartFolderTest, TheProgramInItsFolderFindsItsDisc) {
    const StartCase& start = GetParam();
    if (!fs::exists(kLoader)) {
        GTEST_SKIP() << "no dynamic loader at " << kLoader;
    }
    // A copy of the sealed disc with the program in its folder beside its launcher (the
    // verification passes over files that the control file does not record). This build's
    // program runs on the system's libraries: the folder's loader is the system's, and its lib/
    // is empty.
    const fs::path disc = folder_ / "disc";
    ASSERT_EQ(tests::Run({"cp", "-a", "--sparse=always", disc_.string(), disc.string()}).exitCode,
              0);
    const fs::path programFolder = disc / "linux-x86_64";
    fs::create_directories(programFolder / "lib");
    fs::copy_file(program_, programFolder / "autorun_hr.bin");
    fs::copy_file(LAUNCHER, programFolder / "autorun_hr");
    fs::copy_file(fs::canonical(kLoader), programFolder / "ld-linux-x86-64.so.2");
    const fs::path unrelated = folder_ / "unrelated";
    fs::create_directories(unrelated);
    const fs::path workDir = start.folder == StartIn::DiscRoot        ? disc
                             : start.folder == StartIn::ProgramFolder ? programFolder
                                                                      : unrelated;
    std::vector<std::string> args = {(programFolder / "autorun_hr.bin").string()};
    if (start.started == Started::ProgramThroughTheLoader) {
        args.insert(args.begin(), kLoader);
    } else if (start.started == Started::Launcher) {
        args = {(programFolder / "autorun_hr").string()};
    }
    Start(args, workDir);

    const auto main = x.WaitForWindow(tests::kMain, 30s);
    ASSERT_TRUE(main) << "no main window; the program said:\n" << Output();
    x.Click(*main, tests::kNumberField.X(), tests::kNumberField.Y());
    x.Type("7");
    x.Key("Return");
    const fs::path page = disc / "Lumora/HTML/0/0007.html";
    EXPECT_EQ(recorder_->Lines(1),
              std::vector<std::string>{page.parent_path().string() + "\t" + page.string()});
    EXPECT_TRUE(x.WaitUntilGone(tests::kProgress, 60s)) << "the progress window stayed";
    std::this_thread::sleep_for(500ms);  // ten ticks of the damaged-disc poll
    EXPECT_FALSE(x.FindWindow(tests::kDamaged)) << Output();
    x.Screenshot(*main, std::string("start-folder-") + start.name);

    x.Click(*main, tests::kMainClose.X(), tests::kMainClose.Y());
    const auto code = program->WaitForExit(5s);
    ASSERT_TRUE(code) << "the program still runs after its close command";
    EXPECT_EQ(*code, 0) << Output();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StartFolderTest,
    testing::Values(StartCase{"FromTheDiscRoot", StartIn::DiscRoot, Started::Program},
                    StartCase{"FromItsFolder", StartIn::ProgramFolder, Started::Program},
                    StartCase{"FromAnUnrelatedFolder", StartIn::UnrelatedFolder, Started::Program},
                    StartCase{"FromAnUnrelatedFolderThroughTheLoader", StartIn::UnrelatedFolder,
                              Started::ProgramThroughTheLoader},
                    StartCase{"ItsLauncherFromAnUnrelatedFolder", StartIn::UnrelatedFolder,
                              Started::Launcher}),
    [](const testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

}  // namespace
