// autorun_hr as a user meets it: started from the root of a sealed disc under a real X server
// with a window manager and a task bar, driven through the keyboard and the mouse, opening
// pages through xdg-open and a desktop association of the test's own that records what it was
// given. Skipped while the build has no autorun_hr.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "E2eTestSupport.h"
#include "common/Process.h"
#include "common/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tests::Control;
using tests::Geometry;
using tests::kDamaged;
using tests::kDamagedClose;
using tests::kFulltextField;
using tests::kMain;
using tests::kMainClose;
using tests::kNumberField;
using tests::kProgress;
using tests::kResultClose;
using tests::kScreenHeight;
using tests::kScreenWidth;
using tests::kSearchResult;

constexpr int kWorkAreaBottom = 738;
// The full-text result window: the third line of BegriffBox (8, 128; lines of 14 pixels inside
// the list's border).
constexpr Control kThirdResultLine{8, 128 + 2 + 2 * 14, 321, 14};

class ProgramTest : public tests::ProgramSessionTest {
protected:
    // The recorder's lines, waiting (bounded) until `count` have arrived.
    std::vector<std::string> Recorded(size_t count) const { return recorder_->Lines(count); }

    // Clicks the control and expects the program to end within `limit`, with exit code 0.
    void ExpectClickEndsProgram(const std::string& window, Control control,
                                std::chrono::milliseconds limit) {
        const auto clicked = std::chrono::steady_clock::now();
        x.Click(window, control.X(), control.Y());
        const auto code = program->WaitForExit(limit);
        ASSERT_TRUE(code) << "the program still runs after the click; it said:\n" << Output();
        EXPECT_EQ(*code, 0) << Output();
        std::cout << "ended "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - clicked)
                         .count()
                  << " ms after the click\n";
    }
};

TEST_F(ProgramTest, MainWindowIsFramelessCentredAt579x433AndItsCloseCommandEndsTheProgram) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    const Geometry g = x.GeometryOf(main);
    EXPECT_EQ(g.width, 579);
    EXPECT_EQ(g.height, 433);
    EXPECT_NEAR(g.x, (kScreenWidth - 579) / 2, 1) << g;
    EXPECT_NEAR(g.y, (kScreenHeight - 433) / 2, 1) << g;
    EXPECT_FALSE(x.HasFrame(main));
    x.Screenshot(main, "program-main");

    // The verification is most likely still digesting the disc's large file: the close command
    // stops it, and the program ends within moments all the same (the limit leaves room for a
    // sanitizer's work at the exit).
    std::cout << (x.FindWindow(kProgress) ? "closing while the disc is being verified\n"
                                          : "closing after the verification\n");
    ExpectClickEndsProgram(main, kMainClose, 5s);
    EXPECT_TRUE(x.WaitUntilGone(kProgress, 2s));
}

TEST_F(ProgramTest, ProgressWindowStandsAtLeft16AboveTheTaskBarOnTopThenHides) {
    Start({program_}, disc_);
    const auto progress = x.WaitForWindow(kProgress, 30s);
    ASSERT_TRUE(progress) << Output();
    const Geometry g = x.GeometryOf(*progress);
    // Client 312 x 61 inside a border of 2; 16 pixels above the work area's bottom edge.
    EXPECT_EQ(g, (Geometry{16, kWorkAreaBottom - 65 - 16, 316, 65}));
    EXPECT_FALSE(x.HasFrame(*progress));
    EXPECT_NE(x.Property(*progress, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"),
              std::string::npos);
    const std::string opacity = x.Property(*progress, "_NET_WM_WINDOW_OPACITY");
    ASSERT_FALSE(opacity.empty());
    EXPECT_NEAR(std::stod(opacity) / 0xFFFFFFFFu, 192.0 / 255.0, 0.002);
    x.Screenshot(*progress, "program-progress");
    x.Screenshot("root", "program-screen-verifying");

    EXPECT_TRUE(x.WaitUntilGone(kProgress, 60s)) << "the progress window was not hidden";
    // A sound disc: ten ticks of the damaged-disc poll later there is still no such window.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(x.FindWindow(kDamaged));
    EXPECT_TRUE(program->Running()) << Output();
    x.Screenshot("root", "program-screen-verified");
}

// Enter in the number field runs the lookup, which opens the page through the shell; Enter
// also selects the field's text, so the next number typed replaces it.
TEST_F(ProgramTest, TypingANumberAndEnterOpensItsPage) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    x.Click(main, kNumberField.X(), kNumberField.Y());

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"7", "Lumora/HTML/0/0007.html"},
        {"12a", "Lumora/HTML/0/0012a.html"},
        {" 182 ", "Lumora/HTML/0/0182.html"},
    };
    std::vector<std::string> expected;
    for (const auto& [typed, page] : cases) {
        x.Type(typed);
        x.Key("Return");
        expected.push_back(RecordOf(page));
        EXPECT_EQ(Recorded(expected.size()), expected) << "after typing '" << typed << "'";
    }
    x.Screenshot(main, "program-main-after-lookup");
    ExpectClickEndsProgram(main, kMainClose, 5s);
}

// A word typed into the full-text field and Enter: the result window lists the revelations
// whose index words contain it; a double click on a line opens its page through the shell.
TEST_F(ProgramTest, FulltextSearchShowsItsResultWindowWhoseLinesOpenTheirPages) {
    const std::string main = StartOn(disc_);
    ASSERT_FALSE(main.empty());
    // The first click into the field selects its prefilled text, so typing replaces it.
    x.Click(main, kFulltextField.X(), kFulltextField.Y());
    x.Type("ije");  // in POLJE (0012a), SNIJEG (0120) and GRIJE (0182)
    x.Key("Return");
    const auto results = x.WaitForWindow(kSearchResult, 10s);
    ASSERT_TRUE(results) << Output();
    const Geometry g = x.GeometryOf(*results);
    EXPECT_EQ(g.width, 339);
    EXPECT_EQ(g.height, 453);
    EXPECT_TRUE(x.HasFrame(*results));  // a dialog border with a title bar
    EXPECT_NEAR(g.x + g.width / 2, kScreenWidth / 2, 2) << g;
    x.Screenshot(*results, "program-fulltext-results");
    x.Screenshot("root", "program-screen-fulltext-results");

    // Lines in ascending order: 0012a, 0120, 0182.
    x.DoubleClick(*results, kThirdResultLine.X(), kThirdResultLine.Y());
    EXPECT_EQ(Recorded(1), std::vector<std::string>{RecordOf("Lumora/HTML/0/0182.html")});
    EXPECT_TRUE(x.FindWindow(kSearchResult)) << "the result window stays open";

    x.Click(*results, kResultClose.X(), kResultClose.Y());
    EXPECT_TRUE(x.WaitUntilGone(kSearchResult, 5s));
    EXPECT_TRUE(program->Running()) << Output();
    ExpectClickEndsProgram(main, kMainClose, 5s);
}

struct Alteration {
    std::string name;
    std::string file;  // below the disc root
    bool removed;      // removed, or one byte appended
};

class AlteredDiscTest : public ProgramTest, public testing::WithParamInterface<Alteration> {};

// The damaged-disc window comes up beside the main window; its close button ends the program.
TEST_P(AlteredDiscTest, ShowsTheDamagedDiscWindowWhoseCloseButtonEndsTheProgram) {
    const Alteration& alteration = GetParam();
    const fs::path copy = folder_ / "disc";
    const auto copied =
        tests::Run({"cp", "-a", "--sparse=always", disc_.string(), copy.string()}).exitCode;
    ASSERT_EQ(copied, 0);
    if (alteration.removed) {
        fs::remove(copy / alteration.file);
    } else {
        tests::Run({"sh", "-c", "printf x >> \"$0\"", (copy / alteration.file).string()});
    }

    const std::string main = StartOn(copy);
    ASSERT_FALSE(main.empty());
    const auto damaged = x.WaitForWindow(kDamaged, 30s);
    ASSERT_TRUE(damaged) << Output();
    const Geometry g = x.GeometryOf(*damaged);
    EXPECT_EQ(g.width, 775);
    EXPECT_EQ(g.height, 446);
    EXPECT_TRUE(x.HasFrame(*damaged));  // a small title bar with a close box
    EXPECT_TRUE(x.FindWindow(kMain));
    x.Screenshot(*damaged, "program-damaged-" + alteration.name);
    x.Screenshot("root", "program-screen-damaged-" + alteration.name);

    ExpectClickEndsProgram(*damaged, kDamagedClose, 5s);
    EXPECT_TRUE(x.WaitUntilGone(kMain, 2s));
}

INSTANTIATE_TEST_SUITE_P(
    Alterations, AlteredDiscTest,
    testing::Values(Alteration{"missing-page", "Lumora/HTML/0/0120.html", true},
                    Alteration{"changed-introduction", "Docs/Introduction.pdf", false}),
    [](const testing::TestParamInfo<Alteration>& param) {
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
