// The demo disc on a machine that has none of the program's libraries or fonts: a minimal
// Debian root (DISC_ROOT) with the disc mounted read-only, its own autorun.sh started there
// against the X session of tests/rigs. The windows are compared with the same windows of the
// program that this build runs on the host, with the host's libraries and fonts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XSession.h"
#include "common/Process.h"
#include "common/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kMain = "Lumora";
const std::string kProgress = "Provjeri CD";
// The damaged-disc window's caption "Ovaj CD je oštećen!", as a pattern: in a root without
// Xlib's locale data, its WM_NAME (what xdotool matches) has "?" for the letters beyond
// Latin-1; _NET_WM_NAME, which window managers show, keeps them.
const std::string kDamagedPattern = "^Ovaj CD je o.{1,4}te.{1,4}en!$";
const std::string kSearchResult = "Rezultat potrage";
// SucheVolltext, the full-text field: its centre in the main window.
constexpr int kFulltextX = 156 + 111 / 2, kFulltextY = 347 + 22 / 2;
// A screenshot of the main window may differ from the host's in a few pixels (a caret); text
// drawn in other faces, or as empty boxes, changes thousands.
constexpr long kMostDifferentPixels = 200;

std::optional<std::string> FindDamagedWindow() {
    const tests::CommandResult found =
        tests::Run({"xdotool", "search", "--onlyvisible", "--name", kDamagedPattern});
    if (found.exitCode != 0 || found.out.empty()) {
        return std::nullopt;
    }
    return found.out.substr(0, found.out.find('\n'));
}

std::optional<std::string> WaitForDamagedWindow(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (auto window = FindDamagedWindow()) {
            return window;
        }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The number of pixels in which two pictures of the same size differ.
long DifferentPixels(const fs::path& a, const fs::path& b) {
    const tests::CommandResult result = tests::Run(
        {"sh", "-c", "compare -metric AE \"$0\" \"$1\" null: 2>&1", a.string(), b.string()});
    std::istringstream in(result.out);
    double pixels = -1;
    in >> pixels;
    return in ? static_cast<long>(pixels) : -1;
}

class CleanRootTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = Environment("DISC_ROOT");
        disc_ = Environment("ROOT_DISC");
        program_ = Environment("AUTORUN_HR");
        if (root_.empty() || disc_.empty() || program_.empty()) {
            GTEST_SKIP() << "no clean root, disc or program";
        }
        suite_ = fs::path(root_).filename().string();
    }

    // Starts the disc's autorun.sh in the root from its / (not the disc root), with `disc`
    // mounted as the disc and the variables `extra` added to the root's environment.
    void StartInRoot(const fs::path& disc, const std::vector<std::string>& extra = {},
                     const tests::EnvironmentChanges& outside = {}) {
        std::vector<std::string> command = extra;
        command.push_back("/media/disc/autorun.sh");
        RunInRoot(disc, command, outside);
    }

    // Starts `command` (NAME=VALUE pairs first, as env takes them) in the root, with `disc`
    // mounted as the disc.
    void RunInRoot(const fs::path& disc, const std::vector<std::string>& command,
                   const tests::EnvironmentChanges& outside = {}) {
        std::vector<std::string> args = {RUN_IN_ROOT, root_, disc.string(),
                                         Environment("E2E_X_STATE")};
        args.insert(args.end(), command.begin(), command.end());
        program = std::make_unique<tests::ChildProcess>(args, folder_.Path(), outside, Output());
    }

    std::string MainWindow() {
        const auto window = x.WaitForWindow(kMain, 60s);
        if (!window) {
            ADD_FAILURE() << "no main window; the program said:\n" << tests::ReadFile(Output());
            return {};
        }
        return *window;
    }

    // The main window once the verification is over: the state the host's picture shows.
    fs::path SettledScreenshot(const std::string& window, const std::string& name) {
        EXPECT_TRUE(x.WaitUntilGone(kProgress, 60s));
        std::this_thread::sleep_for(500ms);
        return x.Screenshot(window, name);
    }

    // The same window of this build's program on the host, started from the same disc.
    fs::path HostScreenshot() {
        const fs::path name = "clean-root-host-main";
        tests::ChildProcess host({program_}, disc_, {{"QT_QPA_PLATFORM", "xcb"}},
                                 folder_ / "host.out");
        const auto window = x.WaitForWindow(kMain, 60s);
        if (!window) {
            ADD_FAILURE() << "no main window on the host:\n"
                          << tests::ReadFile(folder_ / "host.out");
            return {};
        }
        fs::path shot = SettledScreenshot(*window, name.string());
        host.Stop();
        EXPECT_TRUE(x.WaitUntilGone(kMain, 10s));
        return shot;
    }

    void Close() {
        program->Stop();
        EXPECT_TRUE(x.WaitUntilGone(kMain, 10s));
    }

    fs::path Output() const { return folder_ / "program.out"; }

    tests::XSession x = tests::XSession::FromEnvironment();
    tests::TempFolder folder_;
    std::string root_, program_, suite_;
    fs::path disc_;
    std::unique_ptr<tests::ChildProcess> program;
};

// Started from the read-only disc, the program maps its main window at its size, with its
// texts in the same letters as on the host, shows the progress window while it verifies and
// then hides it, and shows no damaged-disc window for the sound disc. Its font cache went to
// the home folder of the root, never onto the disc.
TEST_F(CleanRootTest, StartsFromTheReadOnlyDiscWithItsOwnLibrariesAndFonts) {
    const fs::path host = HostScreenshot();
    ASSERT_FALSE(host.empty());
    fs::remove_all(fs::path(root_) / "root/.cache");
    const fs::file_time_type started = fs::file_time_type::clock::now();
    StartInRoot(disc_);
    const auto progress = x.WaitForWindow(kProgress, 60s);
    EXPECT_TRUE(progress) << "no progress window:\n" << tests::ReadFile(Output());
    const std::string main = MainWindow();
    ASSERT_FALSE(main.empty());
    const tests::Geometry g = x.GeometryOf(main);
    EXPECT_EQ(g.width, 579);
    EXPECT_EQ(g.height, 433);
    if (progress) {
        x.Screenshot("root", "clean-root-" + suite_ + "-verifying");
    }
    const fs::path shot = SettledScreenshot(main, "clean-root-" + suite_ + "-main");
    EXPECT_FALSE(x.FindWindow(kProgress)) << "the progress window stayed";
    EXPECT_FALSE(FindDamagedWindow());
    EXPECT_LE(DifferentPixels(host, shot), kMostDifferentPixels)
        << "the main window differs from the host's: " << shot << " against " << host;
    EXPECT_TRUE(program->Running()) << tests::ReadFile(Output());
    // The run-in-root script fails before the start when the disc could be written. In the
    // home folder the program wrote its font cache and nothing else.
    const fs::path home = fs::path(root_) / "root";
    EXPECT_TRUE(fs::is_directory(home / ".cache/autorun_hr/fontconfig"));
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        const std::string written = fs::relative(entry.path(), home).string();
        if (entry.last_write_time() >= started) {
            EXPECT_TRUE(written == ".cache" || written.rfind(".cache/autorun_hr", 0) == 0)
                << written;
        }
    }
    Close();
}

// The program's folder as a file manager shows it, its autorun_hr started by hand (an exec of
// that file): with the folder as the current one, and with a folder that has nothing to do with
// the disc. It runs on the folder's own C library, also where the system's is older than the one
// it was built on, and finds its disc: no damaged-disc window.
TEST_F(CleanRootTest, StartedByHandFromItsFolderItFindsItsDisc) {
    for (const std::string folder : {"/media/disc/linux-x86_64", "/tmp"}) {
        SCOPED_TRACE(folder);
        RunInRoot(disc_, {"/usr/bin/env", "-C", folder, "/media/disc/linux-x86_64/autorun_hr"});
        const std::string main = MainWindow();
        ASSERT_FALSE(main.empty());
        EXPECT_EQ(x.GeometryOf(main).width, 579);
        EXPECT_TRUE(x.WaitUntilGone(kProgress, 60s)) << "the progress window stayed";
        std::this_thread::sleep_for(500ms);  // ten ticks of the damaged-disc poll
        EXPECT_FALSE(FindDamagedWindow()) << tests::ReadFile(Output());
        x.Screenshot(
            main, "clean-root-" + suite_ + "-by-hand-from-" + fs::path(folder).filename().string());
        Close();
    }
}

TEST_F(CleanRootTest, AQueryTypedIntoTheFulltextFieldOpensItsResultWindow) {
    StartInRoot(disc_);
    const std::string main = MainWindow();
    ASSERT_FALSE(main.empty());
    x.Click(main, kFulltextX, kFulltextY);  // selects the field's prefilled text
    x.Type("svjetlo");
    x.Key("Return");
    const auto results = x.WaitForWindow(kSearchResult, 20s);
    ASSERT_TRUE(results) << tests::ReadFile(Output());
    x.Screenshot(*results, "clean-root-" + suite_ + "-fulltext-results");
    Close();
}

// A variable of the user's that would lead the program to other libraries or plugins, or to
// another platform, does not reach it: LD_LIBRARY_PATH and QT_PLUGIN_PATH name a folder whose
// Qt libraries and xcb plugin are no libraries at all (the root's own programs, the shell
// among them, load none of them).
TEST_F(CleanRootTest, TheUsersLibraryAndPluginVariablesDoNotStopIt) {
    const fs::path bogus = fs::path(root_) / "tmp/bogus";
    fs::remove_all(bogus);
    fs::create_directories(bogus / "platforms");
    for (const char* library : {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6",
                                "libicuuc.so.72", "libcrypto.so.3"}) {
        tests::WriteFile(bogus / library, "not a library");
    }
    tests::WriteFile(bogus / "platforms/libqxcb.so", "not a plugin");
    StartInRoot(disc_,
                {"LD_LIBRARY_PATH=/tmp/bogus", "QT_PLUGIN_PATH=/tmp/bogus",
                 "QT_QPA_PLATFORM_PLUGIN_PATH=/tmp/bogus/platforms", "QT_QPA_PLATFORM=offscreen"});
    const std::string main = MainWindow();
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(x.GeometryOf(main).width, 579);
    Close();
}

// A copy of the disc with one byte added to a document, or to the crypto library that the
// program loads from its folder (the program itself when the library is linked into it): the
// damaged-disc window comes up.
TEST_F(CleanRootTest, AnAlteredCopyShowsTheDamagedDiscWindow) {
    std::string library = "linux-x86_64/lib/libcrypto.so.3";
    if (!fs::exists(disc_ / library)) {
        library = "linux-x86_64/autorun_hr.bin";
    }
    for (const std::string& altered : {std::string("Docs/Introduction.pdf"), library}) {
        SCOPED_TRACE(altered);
        const fs::path copy = folder_ / "altered";
        fs::remove_all(copy);
        ASSERT_EQ(
            tests::Run({"cp", "-a", "--sparse=always", disc_.string(), copy.string()}).exitCode, 0);
        ASSERT_EQ(
            tests::Run({"sh", "-c", "printf x >> \"$0\"", (copy / altered).string()}).exitCode, 0);
        StartInRoot(copy);
        ASSERT_FALSE(MainWindow().empty());
        const auto damaged = WaitForDamagedWindow(60s);
        ASSERT_TRUE(damaged) << tests::ReadFile(Output());
        x.Screenshot(*damaged,
                     "clean-root-" + suite_ + "-damaged-" + fs::path(altered).stem().string());
        Close();
    }
}

// The comparison with the host sees missing fonts: a copy of the disc whose folder has lost
// its fonts (sealed again, so that no damaged-disc window covers anything) draws the main
// window far from the host's picture.
TEST_F(CleanRootTest, WithoutTheFoldersFontsTheMainWindowDiffersFromTheHosts) {
    const fs::path host = HostScreenshot();
    ASSERT_FALSE(host.empty());
    const fs::path copy = folder_ / "fontless";
    ASSERT_EQ(tests::Run({"cp", "-a", "--sparse=always", disc_.string(), copy.string()}).exitCode,
              0);
    for (const auto& entry : fs::directory_iterator(copy / "linux-x86_64/fonts")) {
        if (entry.path().extension() == ".ttf") {
            fs::remove(entry.path());
        }
    }
    ASSERT_EQ(tests::Run({DISCTOOL_BINARY, "seal", copy.string()}).exitCode, 0);
    StartInRoot(copy);
    const std::string main = MainWindow();
    ASSERT_FALSE(main.empty());
    x.Screenshot("root", "clean-root-" + suite_ + "-fontless-screen");
    std::this_thread::sleep_for(1s);
    const fs::path shot = x.Screenshot(main, "clean-root-" + suite_ + "-fontless-main");
    EXPECT_GT(DifferentPixels(host, shot), 20 * kMostDifferentPixels);
    Close();
}

// Without an X display the start script takes Qt's Wayland plugin: on a compositor of its own
// (weston, headless), the program makes its main window an xdg toplevel named "Lumora" whose
// application id is the program's, with the Wayland platform linked into the program.
TEST_F(CleanRootTest, WithoutAnXDisplayItRunsOnWayland) {
    const fs::path runtime = folder_ / "wayland";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    tests::ChildProcess compositor(
        {"weston", "--backend=headless-backend.so", "--socket=wayland-e2e", "--idle-time=0"},
        folder_.Path(), {{"XDG_RUNTIME_DIR", runtime.string()}, {"DISPLAY", std::nullopt}},
        folder_ / "weston.out");
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(runtime / "wayland-e2e") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(fs::exists(runtime / "wayland-e2e")) << tests::ReadFile(folder_ / "weston.out");

    StartInRoot(disc_,
                {"DISPLAY=", "WAYLAND_DISPLAY=wayland-e2e", "XDG_RUNTIME_DIR=/run/wayland",
                 "WAYLAND_DEBUG=client"},
                {{"WAYLAND_RUNTIME", runtime.string()}});
    const std::string named = ".set_title(\"Lumora\")";
    const auto shown = std::chrono::steady_clock::now() + 60s;
    while (tests::ReadFile(Output()).find(named) == std::string::npos &&
           std::chrono::steady_clock::now() < shown && program->Running()) {
        std::this_thread::sleep_for(50ms);
    }
    const std::string output = tests::ReadFile(Output());
    EXPECT_NE(output.find(named), std::string::npos) << output.substr(0, 4000);
    EXPECT_NE(output.find(".set_app_id(\"autorun_hr\")"), std::string::npos);
    ASSERT_TRUE(program->Running()) << output.substr(0, 4000);
    const std::string maps = tests::ReadFile("/proc/" + std::to_string(program->Pid()) + "/maps");
    // The Wayland platform is the program's own, linked in: no plugin of any Qt is loaded.
    EXPECT_NE(maps.find("/media/disc/linux-x86_64/autorun_hr.bin"), std::string::npos);
    EXPECT_EQ(maps.find("/plugins/"), std::string::npos);
    EXPECT_EQ(maps.find("libQt6"), std::string::npos);
    program->Stop();
    compositor.Stop();
}

// Every library of the folder is named in the notices, with the package of this machine it was
// copied from; the program contains Qt, statically, and the notices say so as the LGPL asks:
// the version and its licence texts, the exact source and configure line, how to relink, and
// the code inside the binary with its licences.
TEST_F(CleanRootTest, TheNoticesNameWhatTheFolderCarriesAndWhatTheProgramContains) {
    const std::string notices = tests::ReadFile(disc_ / "linux-x86_64/THIRD-PARTY-NOTICES.txt");
    if (fs::exists(disc_ / "linux-x86_64/lib/libQt6Core.so.6")) {
        GTEST_SKIP() << "the disc carries a program on a shared Qt, not the lean one";
    }
    const auto named = [&](const std::string& text) {
        return notices.find(text) != std::string::npos;
    };
    for (const auto& entry : fs::directory_iterator(disc_ / "linux-x86_64/lib")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(named("\n  lib/" + name + "\n")) << name;
        const fs::path installed = fs::path("/usr/lib/x86_64-linux-gnu") / name;
        if (!fs::exists(installed) || tests::ReadFile(installed) != tests::ReadFile(entry.path())) {
            continue;  // built by the recipe, under its source package's notice
        }
        // Under a merged /usr dpkg may know the file without its /usr.
        const std::string owner =
            tests::Run({"sh", "-c",
                        "dpkg-query -S \"$0\" 2>/dev/null || dpkg-query -S \"${0#/usr}\"",
                        fs::canonical(installed).string()})
                .out;
        const std::string package = owner.substr(0, owner.find_first_of(":,"));
        ASSERT_FALSE(package.empty()) << name;
        EXPECT_TRUE(named("\n" + package + " ")) << name << " comes from " << package;
    }
    EXPECT_FALSE(fs::exists(disc_ / "linux-x86_64/plugins")) << "Qt's plugins are linked in";
    const std::string qtVersion =
        tests::Run({"dpkg-query", "-W", "-f=${source:Version}", "qt6-base-dev"}).out;
    for (const std::string& text : std::vector<std::string>{
             "contains Qt 6.4.2, linked statically", "GNU Lesser General Public License\nversion 3",
             "GNU GPL version 2 or 3", "source package qt6-base " + qtVersion,
             "-DBUILD_SHARED_LIBS=OFF", "cmake --preset release -DAUTORUN_LEAN_PREFIX=",
             "GNU LESSER GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007", "Version 2, June 1991",
             // inside the binary: Qt's own third-party parts, and the other static libraries
             "qt_attribution.json", "PCRE2", "HarfBuzz", "\nqt6-wayland ", "\nlibzip ", "\nbzip2 ",
             "\nzlib ", "source package openssl ", "source package icu ", "libstdc++.a",
             "\n  libcrypto.a\n", "\n  libicuuc.a\n",
             // beside it: the shared libraries that stay the system's
             "source package freetype ", "source package glibc ",
             // in the launcher: musl's C library
             "Linked into autorun_hr\n", "source package musl "}) {
        EXPECT_TRUE(named(text)) << "the notices do not say: " << text;
    }
}

}  // namespace
