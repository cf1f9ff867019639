/*
 * Opens the theme result window on the outcome of a search and checks, through its named widgets,
 * what it shows after clicks, key presses and direct calls. SetUp runs the search for "ljubav"
 * before each test, and OpenWindow hands that outcome to a new window. The tests follow the path
 * from a line of BegriffBox to the description in "Subtitle", the revelations in X and the number
 * that Print passes on. Effects outside the window are read from the fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ResultWindowFixture.h"
#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/widgets/ResultList.h"
#include "search/ThemeSearch.h"
#include "search/ThemeTable.h"
#include "texts/UiTexts.h"

namespace {

using app::windows::TfrmSuchThemen;
using tests::Child;
using tests::CloseMessageBoxesDuring;
using Lines = std::vector<std::u16string>;

using tests::LinesOf;
using tests::Q;

class ThemeResultWindowTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no window is opened on an
    // outcome without results.
    void SetUp() override {
        outcome_ = search::RunThemeSearch(fixture_.Data(), u"ljubav");
        ASSERT_EQ(outcome_.kind, search::SearchOutcome::Kind::Results);
    }

    // The query is only handed on to the window; the outcome is that of SetUp, whatever text is
    // passed. The exposure check is an EXPECT because the ASSERT macros need a function that
    // returns void.
    std::unique_ptr<TfrmSuchThemen> OpenWindow(const std::u16string& query = u"ljubav") {
        auto window = tests::ThemeWindow(fixture_, &owner_, query, outcome_);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static QString Description(QWidget* window) {
        return Child<QPlainTextEdit>(window, "Subtitle")->toPlainText();
    }

    tests::WindowFixture fixture_;
    // Parent of the window, although the test's unique_ptr owns it. The window is a local of the
    // test body and so goes first; if owner_ died before it, Qt would delete the window as its
    // child and the unique_ptr would delete it again.
    QWidget owner_;
    search::SearchOutcome outcome_;
};

TEST_F(ThemeResultWindowTest, ShowsTheTextsOfTheTableInItsForm) {
    const auto window = OpenWindow();
    // The caption goes through the system code page; UTF-8 keeps every character.
    EXPECT_EQ(window->windowTitle(), Q(texts::Texts().txtSearchResultCaption));
    EXPECT_EQ(window->parentWidget(), &owner_);
    EXPECT_EQ(window->frameGeometry().size(), QSize(696, 410));
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "a sizeable border";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(window->font().family(), "Arial");
    EXPECT_EQ(window->font().pixelSize(), 11);

    const struct {
        const char* name;
        const std::u16string& text;
        QPoint where;
    } labels[] = {
        {"txtTitle", texts::Texts().txtBrowseBooklets, {16, 4}},
        {"txtDef1", texts::Texts().txtBookletDescription, {352, 8}},
        {"txtDef2", texts::Texts().txtMatchingRevelation, {352, 144}},
    };
    for (const auto& label : labels) {
        auto* widget = Child<QLabel>(window.get(), label.name);
        EXPECT_EQ(widget->text(), Q(label.text)) << label.name;
        EXPECT_EQ(widget->pos(), label.where) << label.name;
        EXPECT_GE(widget->width(), widget->sizeHint().width()) << label.name << " sizes itself";
    }
    EXPECT_EQ(Child<QLabel>(window.get(), "txtTitle")->font().pixelSize(), 21);

    tests::ExpectButtonsAsInForm(window.get(),
                                 {
                                     {"btnClose", texts::Texts().txtClose, {120, 340, 121, 25}},
                                     {"btnDisplay", texts::Texts().txtOpen, {360, 340, 153, 25}},
                                     {"btnPrint", texts::Texts().txtPrint, {520, 340, 153, 25}},
                                 });
    EXPECT_EQ(window->BegriffBox()->geometry(), QRect(8, 144, 329, 185));
    EXPECT_EQ(window->X()->geometry(), QRect(352, 160, 321, 169));
    EXPECT_TRUE(Child<QPlainTextEdit>(window.get(), "Subtitle")->isReadOnly());

    // The expected notice has its "\n\r" breaks turned into "\n" before the comparison. The spaces
    // around the query must survive both in the notice and in QueryText.
    QString notice = Q(texts::FormatText(texts::Texts().txtThemesResult, u" ljubav  "));
    notice.replace("\n\r", "\n");
    window->SetQueryText(u" ljubav  ");
    EXPECT_EQ(Child<QLabel>(window.get(), "txtNotify")->text(), notice);
    EXPECT_EQ(window->QueryText(), u" ljubav  ");
}

TEST_F(ThemeResultWindowTest, ListsTheThemesInKeyOrderAndShowsNothingUntilAClick) {
    const auto window = OpenWindow();
    // Sorted by title, "LJUBAV BOŽJA" would come before "VJERA I LJUBAV"; the expected order
    // follows the keys instead.
    EXPECT_EQ(LinesOf(window->BegriffBox()),
              (Lines{u"VJERA I LJUBAV", u"LJUBAV BOŽJA", u"Prazna LJUBAV"}));
    ASSERT_EQ(window->ListedThemes().size(), 3u);
    EXPECT_EQ(window->ListedThemes()[1]->Key, "c3");
    window->BegriffBox()->setFocus();  // gives the list a current line, which is no click
    QApplication::processEvents();
    EXPECT_TRUE(Description(window.get()).isEmpty());
    EXPECT_EQ(window->X()->Count(), 0);
}

TEST_F(ThemeResultWindowTest, ClickingALineShowsThatListedThemeAndItsRevelations) {
    const auto window = OpenWindow();
    // b2 lies between the first and the second listed theme in the table.
    const struct {
        int row;
        QString description;
        Lines revelations;
    } clicks[] = {
        {1, u"Opis treće teme"_qs, {u"0012a " + texts::Texts().txtNotTranslated}},
        {0, "Opis prve teme", {u"0182 O ljubavi", u"0003 Treća objava"}},
        {2, "Opis bez objava", {}},  // an empty list leaves X empty
    };
    // Row 1 must give c3 and not b2, so the window has to go by its own list and not by positions
    // in the table. Row 2 is clicked after a row with two revelations, so its empty list also
    // shows that old lines are cleared from X.
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.row);
        tests::ClickLine(window->BegriffBox(), click.row);
        EXPECT_EQ(Description(window.get()), click.description);
        EXPECT_EQ(LinesOf(window->X()), click.revelations);
    }
}

TEST_F(ThemeResultWindowTest, TitlesThatCannotBeLoadedLeaveTheRevelationsEmpty) {
    const auto window = OpenWindow();
    // The titles file goes only after the window is open, so the one expected failure shows that
    // the titles are loaded at the click and not before.
    fixture_.Disc().Remove("rvt.od");
    tests::ClickLine(window->BegriffBox(), 0);
    EXPECT_EQ(fixture_.LoadFailures(), 1) << "the program is told, and ends";
    EXPECT_EQ(Description(window.get()), "Opis prve teme");
    EXPECT_EQ(window->X()->Count(), 0);
}

TEST_F(ThemeResultWindowTest, WithoutASelectedLineSyncShowsTheFirstTheme) {
    const auto window = OpenWindow();
    window->cmdSyncExecute();
    EXPECT_EQ(Description(window.get()), "Opis prve teme");
    EXPECT_EQ(LinesOf(window->X()), (Lines{u"0182 O ljubavi", u"0003 Treća objava"}));
}

TEST_F(ThemeResultWindowTest, ChoosingALineWithTheKeyboardShowsItsTheme) {
    const auto window = OpenWindow();
    window->BegriffBox()->setFocus();
    // Two presses are expected to end on row 1, not row 2: one of them is spent on reaching row 0.
    QTest::keyClick(window->BegriffBox(), Qt::Key_Down);
    QTest::keyClick(window->BegriffBox(), Qt::Key_Down);
    EXPECT_EQ(Description(window.get()), u"Opis treće teme"_qs);
}

TEST_F(ThemeResultWindowTest, PrintHandsTheSelectedNumberAndWithoutSelectionNothingHappens) {
    const auto window = OpenWindow();
    // click() does nothing on a disabled button, so the checks hold whether the window disables
    // the button or ignores the press.
    const auto print = [&] { Child<QPushButton>(window.get(), "btnPrint")->click(); };
    const auto open = [&] { Child<QPushButton>(window.get(), "btnDisplay")->click(); };
    const std::vector<tests::ShownBox> boxes = CloseMessageBoxesDuring([&] {
        print();  // no theme chosen: X is empty
        open();
        // This fills X with two lines but selects neither, so there is still no number to print or
        // open.
        tests::ClickLine(window->BegriffBox(), 0);
        print();  // a theme but no revelation selected
        open();
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fixture_.printed.empty());
    EXPECT_TRUE(fixture_.shell.calls.empty());

    tests::ClickLine(window->X(), 0);
    print();
    EXPECT_EQ(fixture_.printed, Lines{u"0182"});
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
