// autorun_hr on a desktop: used with the keyboard alone, its damaged-disc window coming up
// active, what each window tells the window manager, a failure before any window, and what a
// screen reader finds through AT-SPI. Under the private X session with openbox; skipped while
// the build has no autorun_hr.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "E2eTestSupport.h"
#include "common/Process.h"
#include "common/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::kDamaged;
using tests::kProgress;
using tests::kScreenHeight;
using tests::kScreenWidth;
using tests::kSearchResult;

const std::string kErrorCaption = "Došlo je do greške.";

// The motif hints a window gives: which functions it asks for (bits of _MOTIF_WM_HINTS).
struct MotifHints {
    unsigned flags = 0, functions = 0, decorations = 0;
    static constexpr unsigned kFunctionsGiven = 1, kAll = 1, kResize = 2, kMove = 4, kMinimize = 8,
                              kMaximize = 16, kClose = 32;
    bool Allows(unsigned function) const {
        return !(flags & kFunctionsGiven) || (functions & kAll) || (functions & function);
    }
};

MotifHints ReadMotifHints(const std::string& value) {
    MotifHints hints;
    std::istringstream in(value);
    char comma = 0;
    in >> std::hex >> hints.flags >> comma >> hints.functions >> comma >> hints.decorations;
    return hints;
}

bool Offers(const std::string& actions, const std::string& action) {
    return actions.find("_NET_WM_ACTION_" + action) != std::string::npos;
}

class DesktopTest : public tests::ProgramSessionTest {
protected:
    void ExpectEndsWith(int code, std::chrono::milliseconds limit) {
        const auto ended = program->WaitForExit(limit);
        ASSERT_TRUE(ended) << "the program still runs; it said:\n" << Output();
        EXPECT_EQ(*ended, code) << Output();
    }
    // The window's outer place: its client place less the frame's left and top.
    tests::Geometry Outer(const std::string& window) const {
        const tests::Geometry client = x.GeometryOf(window);
        std::istringstream in(x.Property(window, "_NET_FRAME_EXTENTS"));
        int left = 0, right = 0, top = 0, bottom = 0;
        char comma = 0;
        in >> left >> comma >> right >> comma >> top >> comma >> bottom;
        return {client.x - left, client.y - top, client.width + left + right,
                client.height + top + bottom};
    }
    // The window manager tells the frame a moment after the window comes up, and the window
    // then places itself again: allowed for, within a bound.
    void ExpectCentredByOuterSize(const std::string& window) {
        const auto centred = [](const tests::Geometry& g) {
            return std::abs(g.x - (kScreenWidth - g.width) / 2) <= 1 &&
                   std::abs(g.y - (kScreenHeight - g.height) / 2) <= 1;
        };
        const auto end = std::chrono::steady_clock::now() + 3s;
        tests::Geometry outer = Outer(window);
        while (!centred(outer) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(50ms);
            outer = Outer(window);
        }
        EXPECT_LE(std::abs(outer.x - (kScreenWidth - outer.width) / 2), 1) << outer;
        EXPECT_LE(std::abs(outer.y - (kScreenHeight - outer.height) / 2), 1) << outer;
    }
};

// The whole walk with keys only: the close button has the focus at the start; Tab reaches the
// full-text field, Enter searches; in the result window Down and Enter open a line, Tab reaches
// its close button and Enter closes it; back in the main window, Shift+Tab reaches the close
// button and, before it, the help link, where Enter opens the help page; Tab and Enter end the
// program.
TEST_F(DesktopTest, KeyboardAlone) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(x.WaitUntilActive(main, 10s));
    x.Key("Tab");
    x.Type("ije");  // in POLJE (0012a), SNIJEG (0120) and GRIJE (0182)
    x.Key("Return");
    const auto results = x.WaitForWindow(kSearchResult, 10s);
    ASSERT_TRUE(results) << Output();
    ASSERT_TRUE(x.WaitUntilActive(*results, 10s));
    x.Key("Down");
    x.Key("Return");
    EXPECT_EQ(recorder_->Lines(1), std::vector<std::string>{RecordOf("Lumora/HTML/0/0012a.html")});
    EXPECT_TRUE(x.FindWindow(kSearchResult)) << "Enter opened the line; the window stays";
    x.Key("Tab");
    x.Key("Tab");
    x.Key("Tab");
    x.Screenshot(*results, "desktop-fulltext-close-focused");
    x.Key("Return");
    EXPECT_TRUE(x.WaitUntilGone(kSearchResult, 5s));
    ASSERT_TRUE(x.WaitUntilActive(main, 10s));
    x.Key("shift+Tab");
    x.Screenshot(main, "desktop-main-close-focused");
    x.Key("shift+Tab");
    x.Screenshot(main, "desktop-main-help-focused");
    x.Key("Return");
    const auto opened = recorder_->Lines(2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], RecordOf("Docs/index.html"));
    x.Key("Tab");
    x.Key("Return");
    ExpectEndsWith(0, 5s);
}

// No program opens the help page: the system message box names it and says what is missing,
// comes up active, Enter closes it, and the program goes on as before.
TEST_F(DesktopTest, PageThatNoProgramOpensIsToldInTheSystemMessageBox) {
    // The recorder answers for no kind of file, the system's associations stay out, and no
    // browser takes the page.
    fs::remove(folder_ / "home/.config/mimeapps.list");
    fs::remove(folder_ / "home/.local/share/applications/recorder.desktop");
    tests::EnvironmentChanges environment = recorder_->Environment();
    for (auto& [name, value] : environment) {
        if (name == "XDG_DATA_DIRS") {
            value = (folder_ / "none").string();
        } else if (name == "BROWSER") {
            value = "false";
        }
    }
    program = std::make_unique<tests::ChildProcess>(std::vector<std::string>{program_}, disc_,
                                                    environment, folder_ / "program.out");
    const auto main = x.WaitForWindow(tests::kMain, 30s);
    ASSERT_TRUE(main) << Output();
    ASSERT_TRUE(x.WaitUntilActive(*main, 10s));
    x.Key("shift+Tab");
    x.Key("Return");
    const auto box = x.WaitForWindow(kErrorCaption, 20s);
    ASSERT_TRUE(box) << "no message box; the program said:\n" << Output();
    EXPECT_TRUE(x.WaitUntilActive(*box, 5s)) << "active: " << x.ActiveWindow();
    x.Screenshot(*box, "desktop-no-program-for-the-page");
    x.Key("Return");
    EXPECT_TRUE(x.WaitUntilGone(kErrorCaption, 5s));
    ASSERT_TRUE(x.WaitUntilActive(*main, 10s));
    EXPECT_TRUE(program->Running());
    x.Key("Tab");
    x.Key("Return");
    ExpectEndsWith(0, 5s);
}

// What each window asks of the window manager, and what openbox then offers: a close box only
// where its form has one; nothing to maximise on a window of fixed size.
TEST_F(DesktopTest, WindowsAskOnlyForTheirFormsActions) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    const auto progress = x.WaitForWindow(kProgress, 30s);
    ASSERT_TRUE(progress);
    struct Case {
        std::string window;
        std::string name;
        bool closeBox;
    };
    std::vector<Case> cases = {{main, "main", false}, {*progress, "progress", false}};
    x.Activate(main);
    x.Key("Tab");
    x.Type("ije");
    x.Key("Return");
    const auto results = x.WaitForWindow(kSearchResult, 10s);
    ASSERT_TRUE(results) << Output();
    cases.push_back({*results, "full-text result", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MotifHints hints = ReadMotifHints(x.Property(c.window, "_MOTIF_WM_HINTS"));
        const std::string offered = x.Property(c.window, "_NET_WM_ALLOWED_ACTIONS");
        std::cout << c.name << ": _MOTIF_WM_HINTS " << x.Property(c.window, "_MOTIF_WM_HINTS")
                  << "; openbox offers " << offered << "\n";
        EXPECT_FALSE(Offers(offered, "MAXIMIZE_HORZ")) << offered;
        EXPECT_FALSE(Offers(offered, "RESIZE")) << offered;
        if (c.closeBox) {
            EXPECT_TRUE(hints.Allows(MotifHints::kClose));
            EXPECT_FALSE(hints.Allows(MotifHints::kMinimize));
            EXPECT_FALSE(hints.Allows(MotifHints::kMaximize));
            EXPECT_TRUE(Offers(offered, "CLOSE")) << offered;
        } else {
            EXPECT_EQ(hints.decorations, 0u) << "no frame, no title bar";
            // No border icons: nothing at all is asked for.
            for (const unsigned function :
                 {MotifHints::kClose, MotifHints::kMinimize, MotifHints::kMaximize,
                  MotifHints::kMove, MotifHints::kResize}) {
                EXPECT_FALSE(hints.Allows(function)) << function;
            }
            EXPECT_FALSE(Offers(offered, "MOVE")) << offered;
        }
    }
    ExpectCentredByOuterSize(*results);
    EXPECT_EQ(x.GeometryOf(*results).width, 339);
    EXPECT_EQ(x.GeometryOf(*results).height, 453);
}

// A disc found altered: the damaged-disc window comes up as the active window, centred by its
// outer size, with its close button focused, so Enter ends the program.
TEST_F(DesktopTest, DamagedDiscWindowComesUpActiveAndEnterEndsTheProgram) {
    const fs::path copy = folder_ / "disc";
    ASSERT_EQ(tests::Run({"cp", "-a", "--sparse=always", disc_.string(), copy.string()}).exitCode,
              0);
    fs::remove(copy / "Lumora/HTML/0/0120.html");
    ASSERT_FALSE(StartOn(copy).empty());
    const auto damaged = x.WaitForWindow(kDamaged, 30s);
    ASSERT_TRUE(damaged) << Output();
    EXPECT_TRUE(x.WaitUntilActive(*damaged, 5s)) << "active: " << x.ActiveWindow();
    EXPECT_EQ(x.GeometryOf(*damaged).width, 775);
    EXPECT_EQ(x.GeometryOf(*damaged).height, 446);
    ExpectCentredByOuterSize(*damaged);
    const MotifHints hints = ReadMotifHints(x.Property(*damaged, "_MOTIF_WM_HINTS"));
    EXPECT_TRUE(hints.Allows(MotifHints::kClose));
    EXPECT_FALSE(hints.Allows(MotifHints::kMinimize));
    EXPECT_FALSE(hints.Allows(MotifHints::kMaximize));
    x.Screenshot(*damaged, "desktop-damaged-active");
    x.Key("Return");
    ExpectEndsWith(0, 5s);
}

// The current folder is gone before the program starts: it cannot run, and says why in the
// system message box (and on stderr); Enter closes the box and the program ends with 1.
TEST_F(DesktopTest, FailureBeforeAnyWindowShowsTheSystemMessageBox) {
    const fs::path gone = folder_ / "gone";
    fs::create_directories(gone);
    Start({"sh", "-c", "cd \"$0\" && rmdir \"$0\" && exec \"$1\"", gone.string(), program_},
          folder_.Path());
    const auto box = x.WaitForWindow(kErrorCaption, 30s);
    ASSERT_TRUE(box) << "no message box; the program said:\n" << Output();
    x.Screenshot(*box, "desktop-startup-failure");
    EXPECT_NE(Output().find("The current directory cannot be determined"), std::string::npos)
        << Output();
    x.Activate(*box);
    x.Key("Return");
    ExpectEndsWith(1, 5s);
}

// Without a display there is no box to show: the reason goes to stderr alone, and the program
// ends with 1 instead of aborting in the platform's start.
TEST_F(DesktopTest, FailureWithoutADisplayGoesToStderrOnly) {
    const fs::path gone = folder_ / "gone";
    fs::create_directories(gone);
    program = std::make_unique<tests::ChildProcess>(
        std::vector<std::string>{"sh", "-c", "cd \"$0\" && rmdir \"$0\" && exec \"$1\"",
                                 gone.string(), program_},
        folder_.Path(),
        tests::EnvironmentChanges{{"DISPLAY", std::nullopt},
                                  {"WAYLAND_DISPLAY", std::nullopt},
                                  {"QT_QPA_PLATFORM", std::nullopt}},
        folder_ / "program.out");
    ExpectEndsWith(1, 10s);
    EXPECT_NE(Output().find("autorun_hr: The current directory cannot be determined"),
              std::string::npos)
        << Output();
}

// What a screen reader finds: every control of the main window and of the full-text result
// window with its name and role.
TEST_F(DesktopTest, ScreenReaderFindsEveryControlWithItsNameAndRole) {
    if (!fs::exists("/usr/libexec/at-spi-bus-launcher") || !fs::exists("/usr/bin/python3")) {
        GTEST_SKIP() << "at-spi2-core or python3-pyatspi is not installed";
    }
    const fs::path script = fs::path(E2E_SOURCE_DIR) / "atspi-session.sh";
    Start({script.string(), program_, "ije"}, disc_);
    const auto code = program->WaitForExit(90s);
    ASSERT_TRUE(code) << "the session did not end";
    const std::string tree = tests::ReadFile(folder_ / "program.out");
    std::cout << tree;
    const std::vector<std::string> expected = {
        "Lumora\tframe\tLumora\t",
        "Lumora\timage\tZora nad brežuljcima i otvorena knjiga u svjetlu\t",
        "Lumora\tlink\tPomoc\t",
        "Lumora\tpush button\tInstaliraj Adobe Reader\t",
        "Lumora\tpush button\tFormular za narudžbe\t",
        "Lumora\tpush button\tObjave\t",
        "Lumora\tpush button\tPregled tema\t",
        "Lumora\tpush button\tTematske knjižice\t",
        "Lumora\ttext\tTraženje cijelog teksta:\t",
        "Lumora\tpush button\tTraženje\tTraženje cijelog teksta:",
        "Lumora\ttext\tBroj objave:\t",
        "Lumora\tpush button\tTraženje\tBroj objave:",
        "Lumora\tpush button\tPrintati\tBroj objave:",
        "Lumora\tpush button\tZatvoriti\t",
        "Provjeri CD\tprogress bar\tProvjeri CD\t",
        "Rezultat potrage\tdialog\tRezultat potrage\t",
        "Rezultat potrage\tlist\tTraženje čitavog teksta\tVaša potraga za “ije” bila je uspješna.",
        "Rezultat potrage\tlist item\t0012a Kiša nad poljem\t",
        "Rezultat potrage\tlist item\t0182 Ljeto na moru\t",
        "Rezultat potrage\tpush button\tOtvoriti\t",
        "Rezultat potrage\tpush button\tPrintati\t",
        "Rezultat potrage\tpush button\tZatvoriti\t",
    };
    for (const std::string& line : expected) {
        EXPECT_NE(tree.find("\n" + line), std::string::npos) << "missing: " << line;
    }
}

}  // namespace
