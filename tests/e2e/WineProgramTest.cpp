// The Windows program under Wine, as a user of a Windows machine meets it: the disc mapped as
// drive D: of the test's Wine prefix, the program that autorun.inf names started with D:\ as its
// current folder, in the X session of tests/rigs/x-session (Wine draws its windows there). Pages
// open through ShellExecuteW, which Wine hands to the host's xdg-open, so the recorder association
// sees them. Run by the Windows build's ctest (tests/windows), which passes the session, the
// prefix and the disc.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RecorderAssociation.h"
#include "XSession.h"
#include "common/Process.h"
#include "common/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::Geometry;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
const std::string kMain = "Lumora";
const std::string kProgress = "Provjeri CD";
const std::string kDamaged = "Ovaj CD je oštećen!";
const std::string kSearchResult = "Rezultat potrage";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::optional<std::string> SessionTmpDir() {
    const char* value = std::getenv("TMPDIR");
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

struct Control {
    int left, top, width, height;
    int X() const { return left + width / 2; }
    int Y() const { return top + height / 2; }
};
constexpr Control kMainClose{424, 376, 97, 25};
constexpr Control kNumberField{156, 371, 43, 22};
constexpr Control kFulltextField{156, 347, 111, 22};
constexpr Control kDamagedClose{608, 400, 153, 28};
constexpr Control kPicture{8, 8, 353, 417};
constexpr Control kFulltextSearch{267, 346, 70, 22};
constexpr Control kNumberSearch{196, 369, 70, 22};
constexpr Control kPrint{267, 369, 70, 22};

// The most colourful pixel of a control in a screenshot (0 grey to 1 pure colour): the buttons
// are grey, their pictures are not.
double MostColourfulPixel(const fs::path& screenshot, Control control) {
    const std::string area = std::to_string(control.width) + "x" + std::to_string(control.height) +
                             "+" + std::to_string(control.left) + "+" + std::to_string(control.top);
    const auto result =
        tests::Run({"convert", screenshot.string(), "-crop", area, "+repage", "-fx",
                    "max(max(r,g),b)-min(min(r,g),b)", "-format", "%[fx:maxima]", "info:"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    return std::stod(result.out.empty() ? "0" : result.out);
}

// What autorun.inf's open= names, as a path on drive D:; the program folder's exe when the
// disc has no autorun.inf.
std::string AutorunProgram(const fs::path& disc) {
    std::ifstream inf(disc / "autorun.inf");
    for (std::string line; std::getline(inf, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("open=", 0) == 0) {
            return "D:\\" + line.substr(5);
        }
    }
    return "D:\\windows-x86_64\\autorun_hr.exe";
}

// The wineservers that serve `prefix`: a server works in a folder named for the prefix's device
// and inode ("server-fe00-1a2b").
std::vector<int> WineServersOf(const fs::path& prefix) {
    struct stat status {};
    if (stat(prefix.c_str(), &status) != 0) {
        return {};
    }
    std::ostringstream folder;
    folder << "server-" << std::hex << status.st_dev << "-" << status.st_ino;
    std::vector<int> servers;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code gone;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", gone);
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", gone);
        if (!gone && exe.filename().string().rfind("wineserver", 0) == 0 &&
            cwd.filename() == folder.str()) {
            servers.push_back(std::stoi(pid));
        }
    }
    return servers;
}

// The file a recorded argument names: a path or a file: URL, on the host.
fs::path RecordedFile(std::string argument) {
    if (argument.rfind("file://", 0) == 0) {
        argument = argument.substr(7);
    }
    std::error_code error;
    const fs::path file = fs::canonical(argument, error);
    return error ? fs::path(argument) : file;
}

class WineProgramTest : public testing::Test {
protected:
    void SetUp() override {
        disc_ = Environment("E2E_DISC");
        prefix_ = Environment("E2E_WINE_PREFIX");
        if (disc_.empty() || prefix_.empty()) {
            GTEST_SKIP() << "E2E_DISC and E2E_WINE_PREFIX name the disc and the Wine prefix";
        }
        disc_ = fs::canonical(disc_);
        recorder_.emplace(folder_.Path());
        // Web addresses too: what Wine's winebrowser would make of a page it cannot place, so
        // that a wrong hand-over shows as what reached the browser.
        std::ofstream(folder_ / "home/.config/mimeapps.list", std::ios::app)
            << "x-scheme-handler/http=recorder.desktop\n";
    }

    // Maps `disc` as drive D: and starts the program from its root.
    void Start(const fs::path& disc) {
        fs::remove(prefix_ / "dosdevices/d:");
        fs::create_directory_symlink(disc, prefix_ / "dosdevices/d:");
        tests::EnvironmentChanges environment = recorder_->Environment();
        environment.insert(environment.end(),
                           {
                               {"WINEPREFIX", prefix_.string()},
                               {"WINEDEBUG", "-all"},
                               {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                               {"WINEPATH", std::nullopt},
                               {"LANG", "hr_HR.UTF-8"},
                               {"LC_ALL", "hr_HR.UTF-8"},
                               {"FREETYPE_PROPERTIES", "truetype:interpreter-version=35"},
                           });
        // Wine looks for its server under TMPDIR. The program keeps the session's (its server
        // was started under this test's environment), not the recorder's: under another, Wine
        // starts a second server on the prefix, which knows only what the first has saved of
        // the registry, and page associations made since are missing there.
        environment.emplace_back("TMPDIR", SessionTmpDir());
        program = std::make_unique<tests::ChildProcess>(
            std::vector<std::string>{"wine", AutorunProgram(disc)}, disc, environment,
            folder_ / "program.out");
    }

    std::string StartOn(const fs::path& disc) {
        Start(disc);
        const auto window = x.WaitForWindow(kMain, 60s);
        if (!window) {
            ADD_FAILURE() << "no main window; the program said:\n" << Output();
            return {};
        }
        EXPECT_EQ(WineServersOf(prefix_).size(), 1u)
            << "the program must run on the session's wineserver, not on one of its own";
        return *window;
    }

    std::string Output() const { return tests::ReadFile(folder_ / "program.out"); }

    void ExpectClickEndsProgram(const std::string& window, Control control) {
        x.Click(window, control.X(), control.Y());
        const auto code = program->WaitForExit(10s);
        ASSERT_TRUE(code) << "the program still runs after the click; it said:\n" << Output();
        EXPECT_EQ(*code, 0) << Output();
    }

    tests::XSession x = tests::XSession::FromEnvironment();
    tests::TempFolder folder_;
    fs::path disc_, prefix_;
    std::optional<tests::RecorderAssociation> recorder_;
    std::unique_ptr<tests::ChildProcess> program;
};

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
    x.Screenshot(*progress, "wine-progress");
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
    EXPECT_EQ(RecordedFile(argument), disc_ / "Lumora/HTML/0/0007.html") << line;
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
    x.Click(main, kFulltextField.X(), kFulltextField.Y());
    x.Type("ije");
    x.Key("Return");
    const auto results = x.WaitForWindow(kSearchResult, 20s);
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

TEST_F(WineProgramTest, AnAlteredCopyShowsTheDamagedDiscWindowWhoseCloseButtonEndsTheProgram) {
    const fs::path copy = folder_ / "disc";
    ASSERT_EQ(tests::Run({"cp", "-a", "--sparse=always", disc_.string(), copy.string()}).exitCode,
              0);
    fs::remove(copy / "Lumora/HTML/0/0120.html");
    const std::string main = StartOn(copy);
    ASSERT_FALSE(main.empty());
    const auto damaged = x.WaitForWindow(kDamaged, 60s);
    ASSERT_TRUE(damaged) << Output();
    const Geometry g = x.GeometryOf(*damaged);
    std::cout << "damaged-disc window " << g << "\n";
    // Wine draws this window's frame itself (a small title bar with a close box) inside the X
    // window: the client area of 775 x 446 lies inside a border of equal width on three sides.
    const int border = (g.width - 775) / 2;
    const int titleBar = g.height - 446 - 2 * border;
    EXPECT_GE(border, 0) << g;
    EXPECT_GT(titleBar, 0) << g;
    x.Screenshot(*damaged, "wine-damaged");
    x.Screenshot("root", "wine-screen-damaged");
    ExpectClickEndsProgram(
        *damaged, Control{kDamagedClose.left + border, kDamagedClose.top + border + titleBar,
                          kDamagedClose.width, kDamagedClose.height});
    EXPECT_TRUE(x.WaitUntilGone(kMain, 5s));
}

}  // namespace
