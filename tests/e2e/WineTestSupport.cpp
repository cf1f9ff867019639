/*
 * Drives the Windows program under Wine for the end-to-end tests and judges what it shows. SetUp
 * reads the disc and the prefix from the environment and creates the recorder, which
 * WineEnvironment dereferences, so it has to run before Start or RunWine. Start points drive D: at
 * a disc and launches the program that the disc's autorun.inf names; the other steps then work
 * through the X session and the child process held in the fixture. The free functions measure
 * screenshots by running ImageMagick's convert.
 */
#include "WineTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace tests {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Keeps a variable that is not set apart from one set to an empty text.
std::optional<std::string> SessionTmpDir() {
    const char* value = std::getenv("TMPDIR");
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// What autorun.inf's open= names, as a path on drive D:; the program folder's exe when the
// disc has no autorun.inf.
std::string AutorunProgram(const fs::path& disc) {
    // Without the file the stream fails, the loop body does not run and the fallback below is
    // returned.
    std::ifstream inf(disc / "autorun.inf");
    for (std::string line; std::getline(inf, line);) {
        // getline leaves the carriage return of a Windows line end, which would become part of the
        // program's name.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The first line that starts with exactly this text wins: "open=a\b.exe" gives
        // "D:\a\b.exe".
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
    // An empty list here makes the count of one that StartOn expects fail.
    if (stat(prefix.c_str(), &status) != 0) {
        return {};
    }
    std::ostringstream folder;
    // std::hex stays in force for the inode too: device 0xfe00 and inode 0x1a2b give
    // "server-fe00-1a2b".
    folder << "server-" << std::hex << status.st_dev << "-" << status.st_ino;
    std::vector<int> servers;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        // Only the entries of /proc with a purely numeric name are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // A process may end during the walk, or its links may be unreadable. With an error code,
        // read_symlink then gives an empty path instead of throwing, and the entry is passed over.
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

}  // namespace

// A pixel's colourfulness is its largest channel less its smallest: (0.8, 0.5, 0.2) gives 0.6, any
// grey 0. The control is cut out first, so its place must be in the screenshot's own pixels.
double MostColourfulPixel(const fs::path& screenshot, Control control) {
    const std::string area = std::to_string(control.width) + "x" + std::to_string(control.height) +
                             "+" + std::to_string(control.left) + "+" + std::to_string(control.top);
    const auto result =
        Run({"convert", screenshot.string(), "-crop", area, "+repage", "-fx",
             "max(max(r,g),b)-min(min(r,g),b)", "-format", "%[fx:maxima]", "info:"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    // std::stod throws on an empty text; 0 lets the test go on after the failure noted above.
    return std::stod(result.out.empty() ? "0" : result.out);
}

// Up to 20 attempts, 250 ms apart, until the mean brightness passes 5 %. The last picture is
// returned even if it is still dark, without a failure.
fs::path ScreenshotOnceDrawn(const XSession& x, const Geometry& area, const std::string& name) {
    fs::path screenshot;
    for (int attempt = 0; attempt < 20; ++attempt) {
        screenshot = x.Screenshot(area, name);
        const auto mean =
            Run({"convert", screenshot.string(), "-format", "%[fx:mean]", "info:"}).out;
        if (!mean.empty() && std::stod(mean) > 0.05) {
            break;
        }
        std::this_thread::sleep_for(250ms);
    }
    return screenshot;
}

fs::path RecordedFile(std::string argument) {
    if (argument.rfind("file://", 0) == 0) {
        argument = argument.substr(7);
    }
    std::error_code error;
    const fs::path file = fs::canonical(argument, error);
    return error ? fs::path(argument) : file;
}

void WineSessionTest::SetUp() {
    disc_ = EnvironmentValue("E2E_DISC");
    prefix_ = EnvironmentValue("E2E_WINE_PREFIX");
    if (disc_.empty() || prefix_.empty()) {
        // This returns from this function only: a derived SetUp must ask IsSkipped() before it
        // goes on.
        GTEST_SKIP() << "E2E_DISC and E2E_WINE_PREFIX name the disc and the Wine prefix";
    }
    disc_ = fs::canonical(disc_);
    recorder_.emplace(folder_.Path());
    // Web addresses too: what Wine's winebrowser would make of a page it cannot place, so that
    // a wrong hand-over shows as what reached the browser.
    std::ofstream(folder_ / "home/.config/mimeapps.list", std::ios::app)
        << "x-scheme-handler/http=recorder.desktop\n";
}

EnvironmentChanges WineSessionTest::WineEnvironment() const {
    EnvironmentChanges environment = recorder_->Environment();
    environment.insert(environment.end(),
                       {
                           {"WINEPREFIX", prefix_.string()},
                           {"WINEDEBUG", "-all"},
                           {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                           {"WINEPATH", std::nullopt},
                           {"LANG", "hr_HR.UTF-8"},
                           {"LC_ALL", "hr_HR.UTF-8"},
                           // Hints carried out as Windows does (tests/rigs/wine-prefix).
                           {"FREETYPE_PROPERTIES", "truetype:interpreter-version=35"},
                       });
    // Wine looks for its server under TMPDIR. The program keeps the session's (its server was
    // started under this test's environment), not the recorder's: under another, Wine starts a
    // second server on the prefix, which knows only what the first has saved of the registry,
    // and page associations made since are missing there.
    environment.emplace_back("TMPDIR", SessionTmpDir());
    return environment;
}

void WineSessionTest::Start(const fs::path& disc) {
    // Removes the link itself, not the disc behind it; creating the new link would fail while the
    // old one exists.
    fs::remove(prefix_ / "dosdevices/d:");
    fs::create_directory_symlink(disc, prefix_ / "dosdevices/d:");
    program = std::make_unique<ChildProcess>(std::vector<std::string>{"wine", AutorunProgram(disc)},
                                             disc, WineEnvironment(), folder_ / "program.out");
}

std::string WineSessionTest::StartOn(const fs::path& disc) {
    Start(disc);
    const auto window = x.WaitForWindow(kMain, 60s);
    if (!window) {
        ADD_FAILURE() << "no main window; the program said:\n" << Output();
        return {};
    }
    // A failure here does not stop the test: the window is still returned.
    EXPECT_EQ(WineServersOf(prefix_).size(), 1u)
        << "the program must run on the session's wineserver, not on one of its own";
    return *window;
}

std::string WineSessionTest::Output() const {
    return ReadFile(folder_ / "program.out");
}

// Gives -1 when the command has not ended within 60 seconds.
int WineSessionTest::RunWine(const std::vector<std::string>& args) const {
    std::vector<std::string> command{"wine"};
    command.insert(command.end(), args.begin(), args.end());
    ChildProcess run(command, folder_.Path(), WineEnvironment(), folder_ / "wine-command.out");
    return run.WaitForExit(60s).value_or(-1);
}

void WineSessionTest::SetLogPixels(int logPixels) const {
    // With /f, reg overwrites an existing value without asking; otherwise it would wait for an
    // answer.
    ASSERT_EQ(RunWine({"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                       "REG_DWORD", "/d", std::to_string(logPixels), "/f"}),
              0)
        << ReadFile(folder_ / "wine-command.out");
}

// The control is relative to the window and in screen pixels, so a test at another scale converts
// it first.
void WineSessionTest::ExpectClickEndsProgram(const std::string& window, Control control) {
    x.Click(window, control.X(), control.Y());
    ExpectEndsWith(0, 10s);
}

void WineSessionTest::ExpectEndsWith(int code, std::chrono::milliseconds limit) {
    const auto ended = program->WaitForExit(limit);
    // Stops here on a timeout, since there is no exit code to read below.
    ASSERT_TRUE(ended) << "the program still runs; it said:\n" << Output();
    EXPECT_EQ(*ended, code) << Output();
}

// Call it once per test: with the folder already there, cp would put a second copy inside it.
fs::path WineSessionTest::CopyOfTheDisc() {
    fs::path copy = folder_ / "disc";
    EXPECT_EQ(tests::Run({"cp", "-a", "--sparse=always", disc_.string(), copy.string()}).exitCode,
              0);
    return copy;
}

fs::path WineSessionTest::AlteredCopy() {
    fs::path copy = CopyOfTheDisc();
    fs::remove(copy / "Lumora/HTML/0/0120.html");
    return copy;
}

std::optional<std::string> WineSessionTest::ResultsOf(const std::string& main,
                                                      const std::string& query) {
    // The click gives the field the focus that the typed keys need; its place is unscaled.
    x.Click(main, kFulltextField.X(), kFulltextField.Y());
    x.Type(query);
    x.Key("Return");
    return x.WaitForWindow(kSearchResult, 20s);
}

void WineSessionTest::ExpectTheCloseButtonEndsTheProgram(const std::string& damaged,
                                                         const std::string& screenshot) {
    const Geometry g = x.GeometryOf(damaged);
    std::cout << "damaged-disc window " << g << "\n";
    // For example, a window of 781 x 470 has a border of (781 - 775) / 2 = 3 and a title bar of
    // 470 - 446 - 6 = 18, so the button lies 3 further right and 21 further down than in the form.
    // The sizes are those of an unscaled display.
    const int border = (g.width - 775) / 2;
    const int titleBar = g.height - 446 - 2 * border;
    EXPECT_GE(border, 0) << g;
    EXPECT_GT(titleBar, 0) << g;
    x.Screenshot(damaged, screenshot);
    ExpectClickEndsProgram(
        damaged, Control{kDamagedClose.left + border, kDamagedClose.top + border + titleBar,
                         kDamagedClose.width, kDamagedClose.height});
}

}  // namespace tests
