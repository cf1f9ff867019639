// The X session and its helpers, proved on a small Qt program of ours (x_session_probe): what the
// tests of the program rely on (the work area, finding windows by caption, geometry, typing,
// clicks, screenshots) is shown to work here first.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XSession.h"
#include "common/Process.h"
#include "common/TestFiles.h"

namespace {

using namespace std::chrono_literals;
using tests::Geometry;

// Googletest builds a new fixture for each test, so every test has its own folder and output file.
// The order of the members matters: output_ is built from folder_, and probe_, declared last, is
// destroyed first, which ends the program before its working folder goes.
class XRig : public testing::Test {
protected:
    // Starts the probe and waits until its window is mapped.
    std::string StartProbe(const std::string& caption, const Geometry& g, bool frameless) {
        // The probe reads these by position, so the optional flag has to come after the height.
        std::vector<std::string> args = {E2E_PROBE,
                                         caption,
                                         std::to_string(g.x),
                                         std::to_string(g.y),
                                         std::to_string(g.width),
                                         std::to_string(g.height)};
        if (frameless) {
            args.push_back("--frameless");
        }
        probe_ = std::make_unique<tests::ChildProcess>(
            args, folder_.Path(), tests::EnvironmentChanges{{"QT_QPA_PLATFORM", "xcb"}}, output_);
        // ADD_FAILURE does not leave the test. The empty string tells the caller to stop, which is
        // why the tests that use the window assert that it is not empty.
        const auto window = x_.WaitForWindow(caption, 20s);
        if (!window) {
            ADD_FAILURE() << "no window '" << caption << "'; the probe said:\n" << Output();
            return {};
        }
        return *window;
    }

    std::string Output() const { return tests::ReadFile(output_); }

    // The probe's output lines that start with `prefix`, waiting (bounded) until `last` is one.
    std::vector<std::string> LinesUntil(const std::string& prefix, const std::string& last) const {
        // Waits for `last` to be the newest matching line, not just one of them. When time runs
        // out it returns the lines found so far, and the caller's comparison then shows the
        // difference.
        std::vector<std::string> lines;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            lines.clear();
            std::istringstream in(Output());
            for (std::string line; std::getline(in, line);) {
                // Searching backwards from position 0 can match only at the start of the line.
                if (line.rfind(prefix, 0) == 0) {
                    lines.push_back(line);
                }
            }
            if (!lines.empty() && lines.back() == last) {
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        return lines;
    }

    tests::XSession x_ = tests::XSession::FromEnvironment();
    tests::TempFolder folder_;
    std::filesystem::path output_ = folder_.Path() / "probe.out";
    std::unique_ptr<tests::ChildProcess> probe_;
};

// The screen is 1024 x 768 and the bar takes its default 30 at the bottom, so the work area is 768
// - 30 = 738 high and the bar starts at y = 738.
TEST_F(XRig, TheTaskBarShrinksTheWorkAreaForQtToo) {
    EXPECT_EQ(x_.WorkArea(), (Geometry{0, 0, 1024, 738}));
    const auto bar = x_.FindWindow("e2e task bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(x_.GeometryOf(*bar), (Geometry{0, 738, 1024, 30}));

    StartProbe("Sonda", {100, 120, 300, 200}, true);
    EXPECT_EQ(LinesUntil("available", "available 0 0 1024 738"),
              std::vector<std::string>{"available 0 0 1024 738"});
}

struct WindowCase {
    std::string caption;
    bool frameless;
};

class XRigWindows : public XRig, public testing::WithParamInterface<WindowCase> {};

// Captions are matched whole and literally, letters outside ASCII and pattern characters
// included; a frameless window stands exactly where it was put.
TEST_P(XRigWindows, WindowIsFoundByItsCaptionWithItsGeometryAndFrame) {
    const WindowCase& c = GetParam();
    const std::string window = StartProbe(c.caption, {100, 120, 300, 200}, c.frameless);
    ASSERT_FALSE(window.empty());
    // Near misses must not match: "rovjeri CD" is part of a caption but not the whole. Each
    // caption in the list starts with an ASCII letter, so cutting one byte does not split a
    // character.
    EXPECT_FALSE(x_.FindWindow(c.caption.substr(1)));
    EXPECT_FALSE(x_.FindWindow(c.caption + " "));

    const Geometry g = x_.GeometryOf(window);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 200);
    EXPECT_EQ(x_.HasFrame(window), !c.frameless);
    // The place is compared only without a frame, because a window manager may shift a framed
    // window to make room for its border and title.
    if (c.frameless) {
        EXPECT_EQ(g, (Geometry{100, 120, 300, 200}));
    }

    // Stop returns when the process has ended, but the X server removes the window on its own
    // time, hence the wait.
    probe_->Stop();
    EXPECT_TRUE(x_.WaitUntilGone(c.caption, 5s));
}

// The last caption would mean something else as an expression: "1+1" matches "11", not itself.
INSTANTIATE_TEST_SUITE_P(Captions, XRigWindows,
                         testing::Values(WindowCase{"Ovaj CD je oštećen!", false},
                                         WindowCase{"Provjeri CD", true},
                                         WindowCase{"Sonda (1+1) [x]*", true}));

TEST_F(XRig, TypedTextAndEnterReachTheFocusedField) {
    const std::string window = StartProbe("Sonda", {100, 120, 300, 200}, true);
    ASSERT_FALSE(window.empty());
    // Typed keys go to whichever window has the focus, so this comes before Type.
    x_.Activate(window);
    x_.Type("Šđčćž ŠĐČĆŽ zyZY 0182");
    // The probe prints a line after each edit, so only the last one holds the whole text.
    EXPECT_EQ(LinesUntil("text", "text Šđčćž ŠĐČĆŽ zyZY 0182").back(),
              "text Šđčćž ŠĐČĆŽ zyZY 0182");
    x_.Key("Return");
    EXPECT_EQ(LinesUntil("return", "return Šđčćž ŠĐČĆŽ zyZY 0182"),
              std::vector<std::string>{"return Šđčćž ŠĐČĆŽ zyZY 0182"});
}

TEST_F(XRig, AClickReachesTheButtonAtItsPlaceInTheWindow) {
    const std::string window = StartProbe("Sonda", {300, 200, 300, 200}, false);
    ASSERT_FALSE(window.empty());
    // The button covers x 10 to 110 and y 50 to 80, and the field ends at y = 34, so (150, 40)
    // hits neither.
    x_.Click(window, 150, 40);  // beside the button
    // The click arrives asynchronously; a wrongly hit button needs time to end the probe before
    // the check.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(probe_->Running());
    // The centre of the button: 10 + 100 / 2 = 60 and 50 + 30 / 2 = 65.
    x_.Click(window, 60, 65);  // the button at 10, 50, 100 x 30
    // The probe exits with 3 only from its button. A timeout gives nullopt, which does not equal 3
    // either.
    EXPECT_EQ(probe_->WaitForExit(10s), 3);
    EXPECT_TRUE(x_.WaitUntilGone("Sonda", 5s));
}

TEST_F(XRig, ScreenshotsHaveTheSizeOfTheWindowOrTheScreen) {
    const std::string window = StartProbe("Sonda", {100, 120, 300, 200}, true);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(tests::XSession::ImageSize(x_.Screenshot(window, "rig-probe")),
              std::make_pair(300, 200));
    // The root image covers the full 768 rows, task bar included, unlike the work area.
    EXPECT_EQ(tests::XSession::ImageSize(x_.Screenshot("root", "rig-screen")),
              std::make_pair(1024, 768));
}

}  // namespace
