// The Windows program under Wine, as a user of a Windows machine meets it at 100 %: the disc as
// drive D: (a CD-ROM drive) of the session's Wine prefix, the program that autorun.inf names
// started with D:\\ as its current folder (WineTestSupport.h).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "WineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::Control;
using tests::Geometry;
using tests::kDamaged;
using tests::kMain;
using tests::kMainClose;
using tests::kNumberField;
using tests::kProgress;
using tests::kScreenHeight;
using tests::kScreenWidth;
using tests::MostColourfulPixel;

constexpr Control kPicture{8, 8, 353, 417};
constexpr Control kFulltextSearch{267, 346, 70, 22};
constexpr Control kNumberSearch{196, 369, 70, 22};
constexpr Control kPrint{267, 369, 70, 22};

using WineProgramTest = tests::WineSessionTest;

// The disc's drive is what a disc is to Windows: a CD-ROM drive.
TEST_F(WineProgramTest, DriveDIsACdRomDrive) {
    const std::string probe = tests::EnvironmentValue("E2E_DRIVE_PROBE");
    ASSERT_FALSE(probe.empty()) << "E2E_DRIVE_PROBE names the Windows build's drive_probe.exe";
    Start(disc_);  // maps the disc as D:
    ASSERT_TRUE(x.WaitForWindow(kMain, 60s)) << Output();
    const int status = RunWine({probe, "D:\\"});
    const std::string said = tests::ReadFile(folder_ / "wine-command.out");
    ASSERT_EQ(status, 0) << said;
    std::cout << "drive D: " << said;
    EXPECT_EQ(said.substr(0, said.find_first_of("\r\n")), "cdrom CDFS");
    x.Key("Return");  // the main window's close button has the focus
    ExpectEndsWith(0, 10s);
}

TEST_F(WineProgramTest, MainWindowIsCentredAt579x433) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    const Geometry g = x.GeometryOf(main);
    EXPECT_EQ(g.width, 579);
    EXPECT_EQ(g.height, 433);
    EXPECT_NEAR(g.x, (kScreenWidth - 579) / 2.0, 1) << g;
    EXPECT_NEAR(g.y, (kScreenHeight - 433) / 2.0, 1) << g;
    // The window may be mapped before it is painted: its picture on the left tells.
    fs::path screenshot;
    for (int attempt = 0; attempt < 20; ++attempt) {
        screenshot = x.Screenshot(main, "wine-main");
        if (MostColourfulPixel(screenshot, kPicture) > 0.15) {
            break;
        }
        std::this_thread::sleep_for(250ms);
    }
    x.Screenshot("root", "wine-screen-main");
    // Wine's faces are wider than the Linux ones; the narrow buttons still show their pictures
    // beside their captions.
    for (const auto& [name, button] :
         {std::pair{"full-text search", kFulltextSearch}, std::pair{"number search", kNumberSearch},
          std::pair{"print", kPrint}}) {
        EXPECT_GT(MostColourfulPixel(screenshot, button), 0.15) << name << " shows no picture";
    }
    ExpectClickEndsProgram(main, kMainClose);
}

TEST_F(WineProgramTest, ProgressWindowStandsAtLeft16AboveTheWorkAreaBottomThenGoes) {
    Start(disc_);
    const auto progress = x.WaitForWindow(kProgress, 60s);
    ASSERT_TRUE(progress) << Output();
    const Geometry g = x.GeometryOf(*progress);
    const Geometry work = x.WorkArea();
    std::cout << "X work area " << work << ", progress window " << g << "\n";
    EXPECT_EQ(g.x, 16) << g;
    EXPECT_EQ(g.y + g.height, work.y + work.height - 16) << g << " in " << work;
    tests::ScreenshotOnceDrawn(x, g, "wine-progress");
    x.Screenshot("root", "wine-screen-verifying");

    EXPECT_TRUE(x.WaitUntilGone(kProgress, 60s)) << "the progress window was not hidden";
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(x.FindWindow(kDamaged)) << "a sound disc shows no damaged-disc window";
    EXPECT_TRUE(program->Running()) << Output();
    x.Screenshot("root", "wine-screen-verified");
}

TEST_F(WineProgramTest, TypingANumberAndEnterOpensItsPageThroughTheHostsXdgOpen) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    x.Click(main, kNumberField.X(), kNumberField.Y());
    x.Type("7");
    x.Key("Return");
    const auto lines = recorder_->Lines(1);
    ASSERT_EQ(lines.size(), 1u) << Output();
    const std::string& line = lines.front();
    const std::string argument = line.substr(line.find('\t') + 1);
    // The page's real path, as Windows hands it to the associated program (Wine's
    // winebrowser, which gives xdg-open a file: URL): a bare name would reach it as a web
    // address, http://0007.html.
    EXPECT_EQ(tests::RecordedFile(argument), disc_ / "Lumora/HTML/0/0007.html") << line;
    x.Screenshot(main, "wine-main-after-lookup");
    x.Screenshot("root", "wine-screen-after-lookup");
    // The page was opened while the disc was being checked: the check still finds it sound, and
    // the close command ends the program.
    EXPECT_TRUE(x.WaitUntilGone(kProgress, 60s)) << "the progress window was not hidden";
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(x.FindWindow(kDamaged)) << "a sound disc shows no damaged-disc window";
    ExpectClickEndsProgram(main, kMainClose);
}

TEST_F(WineProgramTest, TypedFulltextQueryOpensTheResultWindow) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    const auto results = ResultsOf(main, "ije");
    ASSERT_TRUE(results) << Output();
    const Geometry g = x.GeometryOf(*results);
    std::cout << "result window " << g << "\n";
    EXPECT_EQ(g.width, 339);
    EXPECT_EQ(g.height, 453);
    // A dialog border with the system menu only: what Wine tells the window manager of the
    // window's styles (the Motif functions and the size hints) leaves nothing to minimise,
    // maximise or resize, so openbox offers none of it.
    const std::string motif = x.Property(*results, "_MOTIF_WM_HINTS");
    const std::string offered = x.Property(*results, "_NET_WM_ALLOWED_ACTIONS");
    std::cout << "result window: _MOTIF_WM_HINTS " << motif << "; openbox offers " << offered
              << "\n";
    unsigned flags = 0, functions = 0;
    char comma = 0;
    std::istringstream(motif) >> std::hex >> flags >> comma >> functions;
    constexpr unsigned kFunctionsGiven = 1, kAll = 1, kMinimize = 8, kMaximize = 16, kClose = 32;
    EXPECT_TRUE((flags & kFunctionsGiven) && !(functions & kAll)) << motif;
    EXPECT_FALSE(functions & kMinimize) << motif;
    EXPECT_FALSE(functions & kMaximize) << motif;
    EXPECT_TRUE(functions & kClose) << motif;
    for (const char* action : {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"}) {
        EXPECT_EQ(offered.find(std::string("_NET_WM_ACTION_") + action), std::string::npos)
            << action << " in " << offered;
    }
    x.Screenshot(*results, "wine-fulltext-results");
    x.Screenshot("root", "wine-screen-fulltext-results");
}

// "kisa", as Croatian is typed without diacritics, finds nothing as typed; the Windows program
// searches once more with them folded and lists KIŠA's revelation in the result window, under the
// notice that says so (its screenshot shows it).
TEST_F(WineProgramTest, FulltextQueryTypedWithoutDiacriticsIsFoundWithThemFolded) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    const auto results = ResultsOf(main, "kisa");
    ASSERT_TRUE(results) << "no result window for kisa; the program said:\n" << Output();
    const Geometry g = x.GeometryOf(*results);
    EXPECT_EQ(g.width, 339);
    EXPECT_EQ(g.height, 453);
    x.Screenshot(*results, "wine-fulltext-results-folded");
}

TEST_F(WineProgramTest, AnAlteredCopyShowsTheDamagedDiscWindowWhoseCloseButtonEndsTheProgram) {
    const std::string main = StartOn(AlteredCopy());
    ASSERT_FALSE(main.empty());
    const auto damaged = x.WaitForWindow(kDamaged, 60s);
    ASSERT_TRUE(damaged) << Output();
    x.Screenshot("root", "wine-screen-damaged");
    ExpectTheCloseButtonEndsTheProgram(*damaged, "wine-damaged");
    EXPECT_TRUE(x.WaitUntilGone(kMain, 5s));
}

// The crypto library that the program loads from its folder, changed after sealing: the disc
// is found altered. (Linked into the program, the library is the program's own file.)
TEST_F(WineProgramTest, AChangedCryptoLibraryOfTheProgramShowsTheDamagedDiscWindow) {
    const fs::path copy = CopyOfTheDisc();
    fs::path library = copy / "windows-x86_64/libcrypto-3-x64.dll";
    if (!fs::exists(library)) {
        library = copy / "windows-x86_64/autorun_hr.exe";
    }
    {
        std::ofstream append(library, std::ios::binary | std::ios::app);
        append.put('\0');
    }
    const std::string main = StartOn(copy);
    ASSERT_FALSE(main.empty());
    const auto damaged = x.WaitForWindow(kDamaged, 60s);
    ASSERT_TRUE(damaged) << library.filename() << " changed; the program said:\n" << Output();
    ExpectTheCloseButtonEndsTheProgram(*damaged, "wine-damaged-crypto-library");
}

}  // namespace
