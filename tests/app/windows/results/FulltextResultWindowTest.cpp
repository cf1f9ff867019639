/*
 * Drives the full-text result window on the outcome of one search for "gospod" over the fixture's
 * disc data. SetUp runs that search before each test, and OpenWindow turns the kept outcome into a
 * filled and shown window. The tests then either read the controls' texts, fonts and places, or
 * click lines and buttons and look at what reached the fixture: shell calls, printed numbers,
 * terminations and message boxes.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "ResultWindowFixture.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "app/windows/widgets/ResultList.h"
#include "platform/Error.h"
#include "search/FulltextSearch.h"
#include "texts/UiTexts.h"

namespace {

using app::windows::TfrmSuchVolltext;
using tests::Child;
using tests::CloseMessageBoxesDuring;

using tests::LinesOf;
using tests::Q;

class FulltextResultWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ASSERT below is fatal, and a fatal failure in SetUp keeps the test's body from
        // running, so no window is opened on an outcome without results.
        outcome_ = search::RunFulltextSearch(fixture_.Data(), u"gospod");
        ASSERT_EQ(outcome_.kind, search::SearchOutcome::Kind::Results);
    }

    // The window as the command leaves it just before its modal loop, shown.
    std::unique_ptr<TfrmSuchVolltext> OpenWindow(const std::u16string& query = u"gospod") {
        // The search is not run again for `query`: the lines come from outcome_ whatever is
        // passed, so a test can vary the typed text alone.
        auto window = tests::FulltextWindow(fixture_, &owner_, query, outcome_);
        window->show();
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    tests::WindowFixture fixture_;
    // The Qt parent of the windows, which the tests also hold by unique_ptr. Each window is a
    // local of its test and goes first, taking itself off the parent's list of children; one that
    // outlived owner_ would be deleted twice.
    QWidget owner_;
    search::SearchOutcome outcome_;
};

TEST_F(FulltextResultWindowTest, ShowsTheTextsOfTheTableInItsForm) {
    const auto window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), Q(texts::Texts().txtSearchResultCaption));
    EXPECT_EQ(window->parentWidget(), &owner_);
    EXPECT_EQ(window->size(), QSize(339, 453));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a dialog border does not resize";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
    // family() gives the name that was asked for, whatever face the platform finds for it. The
    // QFontInfo check at the end of the test looks at the face found.
    EXPECT_EQ(window->font().family(), "Times New Roman");
    EXPECT_EQ(window->font().pixelSize(), 12);

    auto* title = Child<QLabel>(window.get(), "txtTitle");
    EXPECT_EQ(title->text(), Q(texts::Texts().txtFulltextCaption));
    EXPECT_EQ(title->pos(), QPoint(16, 8));
    EXPECT_EQ(title->font().family(), "Arial");
    EXPECT_EQ(title->font().pixelSize(), 21);
    EXPECT_GE(title->width(), title->sizeHint().width()) << "the title sizes itself";

    auto* list = window->BegriffBox();
    EXPECT_EQ(list->geometry(), QRect(8, 128, 321, 281));
    EXPECT_EQ(list->font().pixelSize(), 11);
    EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), 14);

    tests::ExpectButtonsAsInForm(window.get(),
                                 {
                                     {"btnDisplay", texts::Texts().txtOpen, {8, 416, 97, 25}},
                                     {"btnPrint", texts::Texts().txtPrint, {120, 416, 97, 25}},
                                     {"btnClose", texts::Texts().txtClose, {232, 416, 99, 25}},
                                 });
    // The fonts the faces stand for are there (metric-compatible stand-ins).
    EXPECT_TRUE(QFontInfo(window->font()).exactMatch() ||
                QFontInfo(window->font()).family().contains("Serif"))
        << QFontInfo(window->font()).family().toStdString();
}

TEST_F(FulltextResultWindowTest, NoticeShowsTheQueryAsTypedWithItsLineBreaks) {
    const std::u16string typed = u"  gospod  ljubav ";
    const auto window = OpenWindow(typed);
    EXPECT_EQ(window->QueryText(), typed);
    QString expected = Q(texts::FormatText(texts::Texts().txtFulltextResult, typed));
    // A "\n\r" of the text table is a single "\n" in the label, so the expected text is brought to
    // the same form first.
    expected.replace("\n\r", "\n");
    auto* notice = Child<QLabel>(window.get(), "txtNotify");
    EXPECT_EQ(notice->text(), expected);
    EXPECT_TRUE(notice->text().contains(u"“  gospod  ljubav ”"));
    EXPECT_TRUE(notice->wordWrap());
    EXPECT_EQ(notice->geometry(), QRect(8, 40, 321, 81));
    EXPECT_EQ(notice->text().count('\n'), 3);
}

TEST_F(FulltextResultWindowTest, ListsTheRevelationsInCodeUnitOrderWithTheirTitles) {
    const auto window = OpenWindow();
    // Compared unit by unit, "0003" comes before "0012a" at the third character and "0012a" before
    // "0182" at the second. The middle revelation has the table's "not translated" text in the
    // place of a title.
    const std::vector<std::u16string> expected = {
        u"0003 Treća objava",
        u"0012a " + texts::Texts().txtNotTranslated,
        u"0182 O ljubavi",
    };
    EXPECT_EQ(LinesOf(window->BegriffBox()), expected);
    EXPECT_EQ(window->BegriffBox()->SelectedRow(), std::nullopt) << "nothing selected at first";
    window->FillResults({u"0200 Dodana"});  // appended after what is there
    EXPECT_EQ(window->BegriffBox()->Count(), 4);
    EXPECT_EQ(window->BegriffBox()->Line(3), u"0200 Dodana");
}

TEST_F(FulltextResultWindowTest, AnExistingPageEndsTheProgramOnADiscFoundInvalid) {
    const auto window = OpenWindow();
    // Set only after the window is open: the flag has to be looked at when a page is opened, not
    // just when the window is made.
    fixture_.discInvalid = true;
    tests::DoubleClickLine(window->BegriffBox(), 0);
    EXPECT_EQ(fixture_.application.terminations, 1);
    EXPECT_TRUE(fixture_.shell.calls.empty());
}

TEST_F(FulltextResultWindowTest, PrintHandsTheSelectedNumberToPrintRevelation) {
    const auto window = OpenWindow();
    // Row 1 is "0012a Not translated" in effect: only the number in front is handed on, without
    // the text after it.
    tests::ClickLine(window->BegriffBox(), 1);
    Child<QPushButton>(window.get(), "btnPrint")->click();
    EXPECT_EQ(fixture_.printed, std::vector<std::u16string>{u"0012a"});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FulltextResultWindowTest, OpenAndPrintWithoutASelectedLineDoNothing) {
    const auto window = OpenWindow();
    window->BegriffBox()->setFocus();  // the list's current line is no selection
    // The double click goes to (20, 400) in the window. The list covers y 128 to 408 and its three
    // lines of 14 pixels end near y 170, so the point is inside the list but on no line.
    const std::vector<tests::ShownBox> boxes = CloseMessageBoxesDuring([&] {
        Child<QPushButton>(window.get(), "btnDisplay")->click();
        Child<QPushButton>(window.get(), "btnPrint")->click();
        // A double click below the lines.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(20, 400));
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fixture_.shell.calls.empty());
    EXPECT_TRUE(fixture_.printed.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FulltextResultWindowTest, AnErrorWhilePrintingGoesToTheDefaultReportAndTheWindowStays) {
    // Replaced before OpenWindow, so that the window meets the throwing function whether it keeps
    // the context itself or a copy.
    fixture_.Context().printRevelation = [](std::u16string_view) {
        throw platform::Error("cannot extract 0182");
    };
    const auto window = OpenWindow();
    tests::ClickLine(window->BegriffBox(), 2);
    const std::vector<tests::ShownBox> boxes =
        CloseMessageBoxesDuring([&] { Child<QPushButton>(window.get(), "btnPrint")->click(); });
    // Fatal, because the next lines read boxes[0], which an empty vector does not have.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "cannot extract 0182");
    EXPECT_EQ(boxes[0].owner, window.get());
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
