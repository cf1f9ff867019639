// What both result windows do alike, as one table of cases: the command shows the window
// modally and destroys it once, a page opens by double click and by Open, a missing page shows
// the system's message box, and the window comes up centred. Each case says how its window is
// opened and how a line is chosen in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ResultWindowFixture.h"
#include "app/windows/results/ResultDialog.h"
#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "app/windows/widgets/ResultList.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"
#include "texts/UiTexts.h"

namespace {

using app::windows::ResultDialog;
using app::windows::ResultList;
using app::windows::TfrmSuchThemen;
using app::windows::TfrmSuchVolltext;
using tests::CloseMessageBoxesDuring;
using tests::OpenCall;
using tests::Q;

QPushButton* Button(QWidget* window, const char* name) {
    return tests::Child<QPushButton>(window, name);
}

// Has the signature of the table's actions, so the full-text row can name it directly as its
// `openChosen`.
void ClickOpen(QWidget* window) {
    Button(window, "btnDisplay")->click();
}

struct ResultWindowCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // The command's part: runs the window's search for the query as typed and shows the result
    // window (create, fill, show modally, destroy).
    std::function<void(tests::WindowFixture&, QWidget* owner)> showResults;
    // Each row has a blank at one end, " gospod" or "ljubav ", which shows that the window gets
    // the query untrimmed.
    const char16_t* queryAsTyped;
    // What the form's close handler asks of each close.
    ResultDialog::CloseAction closeAction;
    // Runs the window's search on the fixture's data and opens its window, filled and shown.
    std::function<std::unique_ptr<QWidget>(tests::WindowFixture&, QWidget* owner)> open;
    // Opens one page twice, by double click and by Open; `page` is the file it opens.
    std::function<void(QWidget*)> openOnePageTwice;
    // The bare file name; the test puts the disc's root and the page folder before it.
    const char* page;
    // Chooses a line whose page the disc lacks; `openChosen` then opens it.
    std::function<void(QWidget*)> chooseMissingPage;
    // The two rows take different ways, Open for the full-text window and a double click for the
    // theme window, so a missing page is met on both.
    std::function<void(QWidget*)> openChosen;
    // The area the window is centred on.
    std::function<QRect(QScreen*)> centredOn;
};

// Shows the window with show(), which returns at once, so the test can work on it directly.
// `showResults` returns only after the window's modal loop. The caller owns the window and must
// let it go before `owner`.
std::unique_ptr<QWidget> OpenFulltextWindow(tests::WindowFixture& fixture, QWidget* owner) {
    const search::SearchOutcome outcome = search::RunFulltextSearch(fixture.Data(), u"gospod");
    EXPECT_EQ(outcome.kind, search::SearchOutcome::Kind::Results);
    auto window = tests::FulltextWindow(fixture, owner, u"gospod", outcome);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

std::unique_ptr<QWidget> OpenThemeWindow(tests::WindowFixture& fixture, QWidget* owner) {
    // Searches without the blank that ShowThemes passes; the case's `queryAsTyped` is compared
    // only with the window that `showResults` opens.
    const search::SearchOutcome outcome = search::RunThemeSearch(fixture.Data(), u"ljubav");
    EXPECT_EQ(outcome.kind, search::SearchOutcome::Kind::Results);
    auto window = tests::ThemeWindow(fixture, owner, u"ljubav", outcome);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

// Gives the same string, blank included, to the search and to the window, and blocks until the
// window is closed. Whoever calls it must first have arranged for something to close the window.
void ShowFulltext(tests::WindowFixture& fixture, QWidget* owner) {
    app::windows::ShowFulltextResults(owner, u" gospod",
                                      search::RunFulltextSearch(fixture.Data(), u" gospod"),
                                      fixture.Context());
}

void ShowThemes(tests::WindowFixture& fixture, QWidget* owner) {
    app::windows::ShowThemeResults(
        owner, u"ljubav ", search::RunThemeSearch(fixture.Data(), u"ljubav "), fixture.Context());
}

// qobject_cast gives null for a window of another class, which is how the two kinds are told
// apart. The second cast is not checked: `window` must be one of the two.
std::u16string QueryText(QWidget* window) {
    if (auto* fulltext = qobject_cast<TfrmSuchVolltext*>(window)) {
        return fulltext->QueryText();
    }
    return qobject_cast<TfrmSuchThemen*>(window)->QueryText();
}

ResultList* Lines(QWidget* window) {
    if (auto* fulltext = qobject_cast<TfrmSuchVolltext*>(window)) {
        return fulltext->BegriffBox();
    }
    return qobject_cast<TfrmSuchThemen*>(window)->BegriffBox();
}

// For the theme window only, as the full-text window has no second list; just the themes row uses
// it.
ResultList* Revelations(QWidget* window) {
    return qobject_cast<TfrmSuchThemen*>(window)->X();
}

const ResultWindowCase kCases[] = {
    {
        "fulltext",
        ShowFulltext,
        u" gospod",
        ResultDialog::CloseAction::Free,
        OpenFulltextWindow,
        [](QWidget* window) {
            ResultList* list = Lines(window);
            // Row 2 is revelation 0182, hence the page 0182.html.
            tests::ClickLine(list, 2);
            ClickOpen(window);
            // Without this the line would still be selected from the click, and the double click
            // would not have to choose it by itself.
            list->clearSelection();
            tests::DoubleClickLine(list, 2);
        },
        "0182.html",
        [](QWidget* window) { tests::ClickLine(Lines(window), 1); },  // 0012a: no page
        ClickOpen,
        [](QScreen* screen) { return screen->geometry(); },
    },
    {
        "themes",
        ShowThemes,
        u"ljubav ",
        ResultDialog::CloseAction::Hide,
        OpenThemeWindow,
        [](QWidget* window) {
            // Choosing a theme fills the second list with its revelations, so this has to come
            // before any click there. Row 1 of that list is then 0003.
            tests::ClickLine(Lines(window), 0);
            tests::DoubleClickLine(Revelations(window), 1);
            // Takes away what the double click selected, so that Open depends on the single click
            // that follows.
            Revelations(window)->clearSelection();
            tests::ClickLine(Revelations(window), 1);
            ClickOpen(window);
        },
        "0003.html",
        [](QWidget* window) { tests::ClickLine(Lines(window), 1); },  // c3: 0012a, no page
        [](QWidget* window) { tests::DoubleClickLine(Revelations(window), 0); },
        [](QScreen* screen) { return screen->virtualGeometry(); },
    },
};

class ResultWindowTest : public ::testing::TestWithParam<ResultWindowCase> {
protected:
    std::unique_ptr<QWidget> OpenWindow() { return GetParam().open(fixture_, &owner_); }

    tests::WindowFixture fixture_;
    QWidget owner_;
};

TEST_P(ResultWindowTest, ShownModallyAndDestroyedOnceAfterEitherClose) {
    const struct {
        const char* how;
        std::function<void(QWidget*)> close;
    } closes[] = {
        {"btnClose", [](QWidget* w) { Button(w, "btnClose")->click(); }},
        {"system menu", [](QWidget* w) { w->close(); }},
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.how);
        // The expectations in the callback count for nothing if it never runs; this flag makes
        // that a failure.
        bool seen = false;
        int destroyed = 0;
        // Set up before `showResults`, which does not return while the window is open. The
        // callback runs inside the modal loop and has to close the window to end it.
        tests::WhenModalShown([&](QWidget* modal) {
            QPointer<ResultDialog> shown = qobject_cast<ResultDialog*>(modal);
            ASSERT_NE(shown, nullptr);
            seen = true;
            // The counter is captured by reference and outlives the window, which is destroyed
            // before `showResults` returns.
            QObject::connect(modal, &QObject::destroyed, [&] { ++destroyed; });
            EXPECT_EQ(modal->parentWidget(), &owner_);
            EXPECT_TRUE(modal->isModal());
            EXPECT_EQ(QueryText(modal), GetParam().queryAsTyped) << "filled before it is shown";
            EXPECT_EQ(Lines(modal)->Count(), 3);
            QTest::keyClick(modal, Qt::Key_Escape);
            EXPECT_TRUE(modal->isVisible()) << "no cancel button: Escape does not close";
            close.close(modal);
            // Read after the close but still inside the modal loop. The window object exists here
            // even when the action is Free, for it is destroyed only once the loop has ended.
            EXPECT_EQ(shown->LastCloseAction(), GetParam().closeAction);
        });
        GetParam().showResults(fixture_, &owner_);
        EXPECT_TRUE(seen);
        EXPECT_EQ(destroyed, 1) << "destroyed when its modal loop has ended";
        // Holds for the row with Hide too: its window must be gone, not just out of sight.
        EXPECT_TRUE(owner_.findChildren<ResultDialog*>().isEmpty());
        QApplication::processEvents();
        EXPECT_EQ(destroyed, 1) << "and only once";
    }
}

TEST_P(ResultWindowTest, DoubleClickAndOpenOpenTheSamePage) {
    const auto window = OpenWindow();
    GetParam().openOnePageTwice(window.get());
    const tests::ShellCall page =
        OpenCall(fixture_.DiscRoot(), "Lumora\\HTML\\0\\", GetParam().page);
    // Compares the whole list, so a call too many fails the test just as a missing or different
    // one does.
    EXPECT_EQ(fixture_.shell.calls, (std::vector<tests::ShellCall>{page, page}));
    EXPECT_TRUE(window->isVisible());
}

TEST_P(ResultWindowTest, MissingPageShowsTheSystemMessageBoxAndTheWindowStays) {
    const auto window = OpenWindow();
    GetParam().chooseMissingPage(window.get());
    const std::vector<tests::ShownBox> boxes =
        CloseMessageBoxesDuring([&] { GetParam().openChosen(window.get()); });
    // Fatal, as the checks below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].caption, Q(texts::Texts().txtErrorCaption));
    EXPECT_EQ(boxes[0].text, Q(texts::Texts().txtLoadError).replace("\n\r", "\n"));
    EXPECT_EQ(boxes[0].owner, window.get());
    EXPECT_TRUE(boxes[0].ownerVisible);
    // The missing file has to be noticed before the shell is asked to open it.
    EXPECT_TRUE(fixture_.shell.calls.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_P(ResultWindowTest, Centred) {
    const auto window = OpenWindow();
    const QRect area = GetParam().centredOn(window->screen());
    // The size with the frame, where there is one. For a frameless 339 x 453 window on an 800 x
    // 800 area the corner is at (230, 173): the divisions drop the half pixel, and the comparison
    // allows no deviation.
    const QSize size = window->frameGeometry().size();
    EXPECT_EQ(window->frameGeometry().topLeft(),
              area.topLeft() +
                  QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2))
        << area.width() << "x" << area.height();
}

INSTANTIATE_TEST_SUITE_P(ResultWindows, ResultWindowTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ResultWindowCase>& param) {
                             // Gives names such as ResultWindows/ResultWindowTest.Centred/themes
                             // in place of a running number.
                             return std::string(param.param.name);
                         });

}  // namespace
