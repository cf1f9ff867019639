// Print from both result windows through PrintRevelation into the private print queue of the
// fixture "cups", whose cups-pdf queue writes each job into CUPS_PDF_OUT.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <list>

#include "PrintQueueTestSupport.h"
#include "ResultWindowFixture.h"
#include "app/core/RevelationPrinter.h"
#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "app/windows/widgets/ResultList.h"
#include "platform/Paths.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"

namespace {

namespace fs = std::filesystem;

using ResultWindowPrintTest = tests::PrintQueueTestBase;

TEST_F(ResultWindowPrintTest, PrintPrintsTheSelectedRevelationFromTheArchive) {
    tests::WindowFixture fixture;
    // The process id goes into the page text, so a job left by another run is not taken for this
    // one.
    const std::string pid = std::to_string(getpid());
    // The archive has to be on the disc before OpenRevelationArchive reads it below.
    fixture.Disc().Archive({{"0003", tests::OnePagePdf("Objava 0003 " + pid)},
                            {"0182", tests::OnePagePdf("Objava 0182 " + pid)}});
    const std::string tempDir = platform::TempDirPath();
    platform::ZipArchive archive;
    app::OpenRevelationArchive(archive, platform::ProgramPath(fixture.Root()), tempDir);
    tests::RecordingBox box;
    app::SystemShell shell(box);
    tests::RecordingMessages messages;
    app::RevelationPrinter printer(archive, shell, messages, tempDir);
    // Replaces the fixture's recording callback, so fixture.printed stays empty here. It is set
    // before the windows are made from the context, and it refers to the local printer, so nothing
    // may print once that is gone.
    fixture.Context().printRevelation = [&](std::u16string_view number) {
        printer.PrintRevelation(number);
    };
    QWidget owner;

    const search::SearchOutcome found = search::RunFulltextSearch(fixture.Data(), u"gospod");
    app::windows::TfrmSuchVolltext fulltext(&owner, fixture.Context());
    fulltext.FillResults(found.lines);
    const search::SearchOutcome themes = search::RunThemeSearch(fixture.Data(), u"ljubav");
    app::windows::TfrmSuchThemen theme(&owner, fixture.Context());
    theme.FillResults(themes.themes);

    // The selections are stored as functions because the clicks need a shown window; the loop runs
    // them after show().
    const struct {
        const char* window;
        QWidget* shown;
        std::function<void()> select;
        std::string expected;
    } prints[] = {
        {"full-text", &fulltext,
         [&] { tests::ClickLine(fulltext.BegriffBox(), 2); },  // 0182 O ljubavi
         "Objava 0182 " + pid},
        {"theme", &theme,
         [&] {
             // Choosing theme a1 fills the second list with 0182 and 0003, so this click must come
             // first; row 1 is then 0003.
             tests::ClickLine(theme.BegriffBox(), 0);
             tests::ClickLine(theme.X(), 1);  // 0003 Treća objava
         },
         "Objava 0003 " + pid},
    };
    for (const auto& print : prints) {
        SCOPED_TRACE(print.window);
        print.shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(print.shown));
        print.select();
        const fs::path lpOutput = folder_.Path() / (std::string(print.window) + ".lp.out");
        {
            // The capture is confined to this block so that it has ended before PrintedText reads
            // the file.
            tests::CapturedStdout capture(lpOutput);
            print.shown->findChild<QPushButton*>("btnPrint")->click();
        }
        std::string failure;
        // Empty text counts as a failed print, with the reason in `failure`; the assertion then
        // ends the test before the next window.
        const std::string printed = tests::PrintedText(lpOutput, output_, failure);
        ASSERT_FALSE(printed.empty()) << failure;
        EXPECT_NE(printed.find(print.expected), std::string::npos) << printed;
        print.shown->hide();
    }
    // Checked once after both prints: neither may have made the printer show a message.
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
