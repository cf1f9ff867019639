// The Windows program under Wine on a scaled display, as most laptops run: the session's screen
// (1366 x 768 or 1920 x 1080, with a task bar of 40 pixels) at the scale E2E_LOG_PIXELS gives
// (120 is 125 %, 144 is 150 %, 192 is 200 %), set in the prefix's registry where Windows' display
// settings set it. Wine places the windows in the screen's own pixels: the forms' places and
// sizes, in the windows' pixels, come out multiplied by the scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::Control;
using tests::Geometry;
using tests::kDamaged;
using tests::kMain;
using tests::kProgress;
using tests::kSearchResult;
using tests::MostColourfulPixel;

const std::string kErrorCaption = "Došlo je do greške.";
const std::string kErrorReportCaption = "Lumora Autorun Application";

class WineScalingTest : public tests::WineSessionTest {
protected:
    void SetUp() override {
        WineSessionTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        const std::string value = tests::EnvironmentValue("E2E_LOG_PIXELS");
        logPixels_ = value.empty() ? 96 : std::stoi(value);
        scale_ = logPixels_ / 96.0;
        char comma = 0;
        std::istringstream(x.Property("root", "_NET_DESKTOP_GEOMETRY")) >> screen_.width >> comma >>
            screen_.height;
        ASSERT_GT(screen_.width, 0);
        SetLogPixels(logPixels_);
        std::cout << "screen " << screen_.width << " x " << screen_.height << ", LogPixels "
                  << logPixels_ << "\n";
    }

    // A length of the forms on the screen.
    double Scaled(int length) const { return length * scale_; }
    // A control of a window's form, on the screen, relative to the window.
    Control Scaled(Control control) const {
        const auto round = [](double value) { return static_cast<int>(std::lround(value)); };
        return {round(Scaled(control.left)), round(Scaled(control.top)),
                round(Scaled(control.width)), round(Scaled(control.height))};
    }
    std::string Shot(const std::string& what) const {
        return "wine-" + std::to_string(screen_.width) + "x" + std::to_string(screen_.height) +
               "-" + std::to_string(logPixels_) + "-" + what;
    }
    // A window as the screen shows it (with the semi-transparent progress window over it, where
    // they meet; X gives a picture of its own of that window as black).
    void ScreenshotAsShown(const std::string& window, const std::string& what) const {
        x.Screenshot(x.GeometryOf(window), Shot(what));
    }
    void ExpectWholeOnTheScreen(const Geometry& g) const {
        EXPECT_GE(g.x, 0) << g;
        EXPECT_GE(g.y, 0) << g;
        EXPECT_LE(g.x + g.width, screen_.width) << g;
        EXPECT_LE(g.y + g.height, screen_.height) << g;
    }
    // The window, once its picture (a colourful area of its form) is painted.
    fs::path ScreenshotPainted(const std::string& window, Control picture,
                               const std::string& name) const {
        fs::path screenshot;
        for (int attempt = 0; attempt < 20; ++attempt) {
            screenshot = x.Screenshot(window, name);
            if (MostColourfulPixel(screenshot, Scaled(picture)) > 0.15) {
                break;
            }
            std::this_thread::sleep_for(250ms);
        }
        return screenshot;
    }

    void Enter() const { x.Press("Return", 150ms); }

    int logPixels_ = 96;
    double scale_ = 1;
    Geometry screen_;
};

// The progress window 16 of the windows' pixels from the screen's left edge and above the work
// area's bottom; the main window centred; both whole on the screen, at the forms' sizes.
TEST_F(WineScalingTest, ProgressWindowAboveTheWorkAreaAndMainWindowCentredWholeAtTheScale) {
    Start(disc_);
    const auto progress = x.WaitForWindow(kProgress, 60s);
    ASSERT_TRUE(progress) << Output();
    const Geometry p = x.GeometryOf(*progress);
    const Geometry work = x.WorkArea();
    std::cout << "work area " << work << ", progress window " << p << "\n";
    EXPECT_NEAR(p.width, Scaled(316), 1) << p;
    EXPECT_NEAR(p.height, Scaled(65), 1) << p;
    EXPECT_NEAR(p.x, Scaled(16), 1) << p;
    // Two conversions, each rounded: within 2 of the screen's pixels.
    EXPECT_NEAR(p.y + p.height, work.y + work.height - Scaled(16), 2) << p << " in " << work;
    ExpectWholeOnTheScreen(p);
    tests::ScreenshotOnceDrawn(x, p, Shot("progress"));

    const auto main = x.WaitForWindow(kMain, 60s);
    ASSERT_TRUE(main) << Output();
    const Geometry m = x.GeometryOf(*main);
    std::cout << "main window " << m << "\n";
    EXPECT_NEAR(m.width, Scaled(579), 1) << m;
    EXPECT_NEAR(m.height, Scaled(433), 1) << m;
    EXPECT_NEAR(m.x, (screen_.width - m.width) / 2.0, 2) << m;
    EXPECT_NEAR(m.y, (screen_.height - m.height) / 2.0, 2) << m;
    ExpectWholeOnTheScreen(m);
    const fs::path screenshot = ScreenshotPainted(*main, {8, 8, 353, 417}, Shot("main"));
    x.Screenshot("root", Shot("screen-verifying"));
    // The narrow buttons keep their pictures beside their captions at this scale too.
    for (const auto& [name, button] : {std::pair{"full-text search", Control{267, 346, 70, 22}},
                                       std::pair{"number search", Control{196, 369, 70, 22}},
                                       std::pair{"print", Control{267, 369, 70, 22}}}) {
        EXPECT_GT(MostColourfulPixel(screenshot, Scaled(button)), 0.15)
            << name << " shows no picture";
    }
    ExpectClickEndsProgram(*main, Scaled(tests::kMainClose));
}

// Every window that the keys reach, with the keys alone: the full-text search and its result
// window, a line opened, the text dialog of a number that does not exist, the booklet menu, and
// the end through the close button. Enter is held as a hand holds it (XSession::Press).
TEST_F(WineScalingTest, EveryWindowWithTheKeyboardAlone) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(x.WaitUntilActive(main, 10s)) << "active: " << x.ActiveWindow();
    // Keys once the window has drawn itself: before, the program may not take them yet.
    ScreenshotPainted(main, {8, 8, 353, 417}, Shot("main-before-keys"));
    // The close button has the focus; Tab reaches the full-text field.
    x.Key("Tab");
    x.Type("ije");  // in POLJE (0012a), SNIJEG (0120) and GRIJE (0182)
    Enter();
    const auto results = x.WaitForWindow(kSearchResult, 20s);
    ASSERT_TRUE(results) << Output();
    ASSERT_TRUE(x.WaitUntilActive(*results, 10s));
    const Geometry r = x.GeometryOf(*results);
    std::cout << "result window " << r << "\n";
    EXPECT_NEAR(r.width, Scaled(339), 2) << r;
    EXPECT_NEAR(r.height, Scaled(453), 2) << r;
    ExpectWholeOnTheScreen(r);
    x.Key("Down");
    Enter();
    const auto lines = recorder_->Lines(1);
    ASSERT_EQ(lines.size(), 1u) << Output();
    EXPECT_EQ(tests::RecordedFile(lines.front().substr(lines.front().find('\t') + 1)),
              disc_ / "Lumora/HTML/0/0012a.html")
        << lines.front();
    ScreenshotAsShown(*results, "fulltext-results");
    x.Key("Tab");
    x.Key("Tab");
    x.Key("Tab");
    Enter();  // its close button
    EXPECT_TRUE(x.WaitUntilGone(kSearchResult, 5s));

    // Back in the full-text field; Tab reaches the number field.
    ASSERT_TRUE(x.WaitUntilActive(main, 10s));
    x.Key("Tab");
    x.Type("9999");
    Enter();
    const auto dialog = x.WaitForWindow(kErrorCaption, 20s);
    ASSERT_TRUE(dialog) << Output();
    ASSERT_TRUE(x.WaitUntilActive(*dialog, 10s));
    ExpectWholeOnTheScreen(x.GeometryOf(*dialog));
    ScreenshotAsShown(*dialog, "text-dialog");
    Enter();  // its OK button, the only one
    EXPECT_TRUE(x.WaitUntilGone(kErrorCaption, 5s));

    // Back through the full-text field, the close button and the help link to the booklet
    // button: its menu and the sub-menu of the booklets.
    ASSERT_TRUE(x.WaitUntilActive(main, 10s));
    for (int i = 0; i < 5; ++i) {
        x.Key("shift+Tab");
    }
    x.Key("space");
    std::this_thread::sleep_for(500ms);
    x.Key("Down");
    x.Key("Right");
    std::this_thread::sleep_for(500ms);
    x.Screenshot("root", Shot("screen-booklet-menu"));
    x.Key("Escape");
    x.Key("Escape");
    std::this_thread::sleep_for(300ms);

    // Three steps on, past the help link, to the close button, which ends the program.
    x.Key("Tab");
    x.Key("Tab");
    x.Key("Tab");
    ScreenshotAsShown(main, "main-close-focused");
    Enter();
    ExpectEndsWith(0, 10s);
}

// An altered disc: the damaged-disc window comes up whole on the screen, its client area at the
// form's size inside the frame that Wine draws, active with its close button focused: Enter
// ends the program.
TEST_F(WineScalingTest, DamagedDiscWindowWholeAndEnterEndsTheProgram) {
    const std::string main = StartOn(AlteredCopy());
    ASSERT_FALSE(main.empty());
    const auto damaged = x.WaitForWindow(kDamaged, 60s);
    ASSERT_TRUE(damaged) << Output();
    const Geometry d = x.GeometryOf(*damaged);
    std::cout << "damaged-disc window " << d << "\n";
    const double border = (d.width - Scaled(775)) / 2;
    EXPECT_GE(border, -1) << d;
    EXPECT_GT(d.height - Scaled(446) - 2 * border, 0) << d << ": no title bar";
    ExpectWholeOnTheScreen(d);
    // Wine activates this window (it draws the frame of a tool window itself) without the window
    // manager's word: the keys tell that it is the active one.
    std::this_thread::sleep_for(500ms);
    ScreenshotAsShown(*damaged, "damaged");
    Enter();
    ExpectEndsWith(0, 10s);
    EXPECT_TRUE(x.WaitUntilGone(kMain, 5s));
}

// A disc without its archive: the main window's creation reports it in the application's error
// box, whole on the screen; Enter closes the box, the main window comes up, and (the disc being
// incomplete, the damaged-disc window with it) Enter ends the program.
TEST_F(WineScalingTest, AnErrorOfTheMainWindowsCreationIsReportedInTheErrorBox) {
    fs::path copy = AlteredCopy();
    fs::remove(copy / "Lumora/data.zip");
    Start(copy);
    const auto box = x.WaitForWindow(kErrorReportCaption, 60s);
    ASSERT_TRUE(box) << Output();
    ASSERT_TRUE(x.WaitUntilActive(*box, 10s)) << "active: " << x.ActiveWindow();
    ExpectWholeOnTheScreen(x.GeometryOf(*box));
    ScreenshotAsShown(*box, "error-report");
    Enter();  // its OK button
    EXPECT_TRUE(x.WaitUntilGone(kErrorReportCaption, 5s));
    ASSERT_TRUE(x.WaitForWindow(kMain, 30s)) << Output();
    std::this_thread::sleep_for(1s);
    Enter();  // the close button of whichever window is active ends the program
    ExpectEndsWith(0, 10s);
}

}  // namespace
