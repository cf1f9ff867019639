// The README's first walk through the demo disc, with the real program under the end-to-end
// tests' X session: the progress window comes and goes, revelation 12 opens, the search for
// "svjetlo" lists its revelations, one of them opens, and it prints to the default printer (the
// private queue of the fixture "cups"). Pages and PDFs open in a desktop association of the
// test's own that records what it was given. And "svijeca", typed as many Croatian users type,
// finds "svijeća" and says so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "DemoDisc.h"
#include "RecorderAssociation.h"
#include "XSession.h"
#include "common/Process.h"
#include "common/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The centre of a control, from its place and size in its window.
struct Control {
    int left, top, width, height;
    int X() const { return left + width / 2; }
    int Y() const { return top + height / 2; }
};
constexpr Control kFulltextField{156, 347, 111, 22};  // SucheVolltext
constexpr Control kNumberField{156, 371, 43, 22};     // SucheKundgabe
constexpr Control kMainClose{424, 376, 97, 25};       // btnClose, "Zatvoriti"
constexpr Control kFirstResult{8, 128, 321, 20};      // the first line of BegriffBox
constexpr Control kResultOpen{8, 416, 97, 25};        // btnDisplay, "Otvoriti"
constexpr Control kResultPrint{120, 416, 97, 25};     // btnPrint, "Printati"
constexpr Control kResultClose{232, 416, 99, 25};     // btnClose, "Zatvoriti"

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Polls (bounded) until `done` holds.
template <typename Probe>
bool WaitUntil(Probe done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

class DemoWalkthroughTest : public testing::Test {
protected:
    void SetUp() override {
        if (Environment("CUPS_PDF_OUT").empty() || Environment("E2E_X_STATE").empty()) {
            GTEST_SKIP() << "needs the fixtures cups and xsession";
        }
        disc_ = fs::canonical(tests::DemoDisc());
        recorder_.emplace(folder_.Path());
    }

    // The files the association was given, waiting (bounded) until `count` have arrived.
    std::vector<std::string> Opened(size_t count) const {
        std::vector<std::string> files;
        for (const std::string& line : recorder_->Lines(count)) {
            files.push_back(line.substr(line.find('\t') + 1));  // after the working folder
        }
        return files;
    }

    std::string Page(const std::string& number) const {
        return (disc_ / "Lumora" / "HTML" / number.substr(0, 1) / (number + ".html")).string();
    }

    std::string Output() const { return tests::ReadFile(folder_ / "program.out"); }

    tests::XSession x = tests::XSession::FromEnvironment();
    tests::TempFolder folder_;
    fs::path disc_;
    std::optional<tests::RecorderAssociation> recorder_;
    std::unique_ptr<tests::ChildProcess> program_;
};

TEST_F(DemoWalkthroughTest, LookUpSearchOpenAndPrintAsTheReadmeSays) {
    program_ =
        std::make_unique<tests::ChildProcess>(std::vector<std::string>{AUTORUN_HR_BINARY}, disc_,
                                              recorder_->Environment(), folder_ / "program.out");
    const auto main = x.WaitForWindow("Lumora", 30s);
    ASSERT_TRUE(main) << Output();
    // The disc is checked while the main window is up; the progress window goes when it is
    // done, and the sound demo disc brings no damaged-disc window.
    EXPECT_TRUE(x.WaitUntilGone("Provjeri CD", 60s));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(x.FindWindow("Ovaj CD je oštećen!"));

    // 2. "12" and Enter in "Broj objave:" opens revelation 0012.
    x.Click(*main, kNumberField.X(), kNumberField.Y());
    x.Type("12");
    x.Key("Return");
    EXPECT_EQ(Opened(1), std::vector<std::string>{Page("0012")});

    // 3. "svjetlo" and Enter in "Traženje cijelog teksta:" lists the revelations; the second
    // line (0003) opens and prints.
    x.Click(*main, kFulltextField.X(), kFulltextField.Y());
    x.Type("svjetlo");
    x.Key("Return");
    const auto results = x.WaitForWindow("Rezultat potrage", 20s);
    ASSERT_TRUE(results) << Output();
    x.Screenshot(*results, "demo-walkthrough-results");
    x.Click(*results, kFirstResult.X(), kFirstResult.Y());
    x.Key("Down");
    x.Click(*results, kResultOpen.X(), kResultOpen.Y());
    EXPECT_EQ(Opened(2), (std::vector<std::string>{Page("0012"), Page("0003")}));

    const fs::path output = Environment("CUPS_PDF_OUT");
    std::set<fs::path> before;  // what earlier jobs left there
    for (const fs::directory_entry& entry : fs::directory_iterator(output)) {
        before.insert(entry.path());
    }
    x.Click(*results, kResultPrint.X(), kResultPrint.Y());
    const std::regex printedTitle("Title:\\s+\\(?rv0003\\.pdf");
    const bool printed = WaitUntil(
        [&] {
            std::error_code error;
            for (fs::directory_iterator it(output, error), end; !error && it != end;
                 it.increment(error)) {
                if (before.count(it->path()) != 0) {
                    continue;
                }
                // cups-pdf may still be writing it: pdfinfo fails until it is complete.
                const tests::CommandResult info =
                    tests::Run({"pdfinfo", it->path().string()}, tests::ErrorOutput::Collected);
                if (info.exitCode == 0 && std::regex_search(info.out, printedTitle)) {
                    return true;
                }
            }
            return false;
        },
        60s);
    EXPECT_TRUE(printed) << "no print of rv0003.pdf in " << output;

    x.Click(*results, kResultClose.X(), kResultClose.Y());
    EXPECT_TRUE(x.WaitUntilGone("Rezultat potrage", 10s));
    x.Click(*main, kMainClose.X(), kMainClose.Y());
    const auto code = program_->WaitForExit(10s);
    ASSERT_TRUE(code) << "the program still runs after Zatvoriti:\n" << Output();
    EXPECT_EQ(*code, 0) << Output();
}

// Typed without its diacritics, with the keyboard alone: "svijeca" lists the revelation of
// "svijeća" under the notice that says what was searched, as a screen reader finds them
// (AT-SPI, tests/e2e/atspi-session.sh), and the window is saved as a screenshot.
TEST_F(DemoWalkthroughTest, SvijecaTypedWithoutDiacriticsFindsSvijecaAndSaysSo) {
    if (!fs::exists("/usr/libexec/at-spi-bus-launcher") || !fs::exists("/usr/bin/python3")) {
        GTEST_SKIP() << "at-spi2-core or python3-pyatspi is not installed";
    }
    const fs::path shot = fs::path(Environment("E2E_SCREENSHOTS")) / "demo-fulltext-folded.png";
    fs::remove(shot);
    program_ = std::make_unique<tests::ChildProcess>(
        std::vector<std::string>{"sh", ATSPI_SESSION, AUTORUN_HR_BINARY, "svijeca", shot.string()},
        disc_, recorder_->Environment(), folder_ / "program.out");
    const auto code = program_->WaitForExit(90s);
    ASSERT_TRUE(code) << "the session did not end";
    const std::string tree = Output();
    const std::string list = "\nRezultat potrage\tlist\tTraženje čitavog teksta\t";
    EXPECT_NE(tree.find(list + "Za “svijeca” nije pronađeno ništa; prikazani su rezultati za: "
                               "svijeća. Ova lista sadrži sve objave"),
              std::string::npos)
        << tree;
    const std::string item = "\nRezultat potrage\tlist item\t";
    EXPECT_NE(tree.find(item + "0003 Svijeća na stolu\t"), std::string::npos) << tree;
    EXPECT_EQ(tree.find(item), tree.rfind(item)) << "one line only:\n" << tree;
    EXPECT_TRUE(fs::exists(shot)) << tree;
}

}  // namespace
