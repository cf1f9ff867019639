// Both result windows used with the keyboard alone, and the theme list following its selection
// however it moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ResultWindowFixture.h"
#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "app/windows/widgets/ResultList.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"

namespace {

using app::windows::ResultList;
using app::windows::TfrmSuchThemen;
using app::windows::TfrmSuchVolltext;
using tests::OpenCall;
using Calls = std::vector<tests::ShellCall>;

class ResultWindowKeyboardTest : public ::testing::Test {
protected:
    std::unique_ptr<TfrmSuchVolltext> OpenFulltext() {
        const search::SearchOutcome outcome = search::RunFulltextSearch(fixture_.Data(), u"gospod");
        auto window = tests::FulltextWindow(fixture_, &owner_, u"gospod", outcome);
        Show(*window);
        return window;
    }

    std::unique_ptr<TfrmSuchThemen> OpenThemes() {
        themes_ = search::RunThemeSearch(fixture_.Data(), u"ljubav");
        auto window = tests::ThemeWindow(fixture_, &owner_, u"ljubav", themes_);
        Show(*window);
        return window;
    }

    static void Show(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Presses the key on whatever has the focus, as the keyboard does.
    static void Press(Qt::Key key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    }

    static QString Description(QWidget& window) {
        return window.findChild<QPlainTextEdit*>("Subtitle")->toPlainText();
    }

    std::string Root() const { return fixture_.DiscRoot(); }

    tests::WindowFixture fixture_;
    QWidget owner_;
    search::SearchOutcome themes_;
};

TEST_F(ResultWindowKeyboardTest, FulltextWindowWithTheKeyboardAlone) {
    const auto window = OpenFulltext();
    ResultList* list = window->BegriffBox();
    ASSERT_TRUE(list->hasFocus()) << "the list is first in the tab order";
    // Lines: 0003, 0012a (no page), 0182. Down chooses the first line, Enter opens it as a
    // double click does, and the window stays.
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Enter);  // the keypad's
    const tests::ShellCall first = OpenCall(Root(), "Lumora\\HTML\\0\\", "0003.html");
    const tests::ShellCall third = OpenCall(Root(), "Lumora\\HTML\\0\\", "0182.html");
    EXPECT_EQ(fixture_.shell.calls, (Calls{first, third}));
    EXPECT_TRUE(window->isVisible());

    // Tab to each button; Enter and Space press it.
    fixture_.shell.calls.clear();
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "btnDisplay");
    Press(Qt::Key_Return);
    Press(Qt::Key_Space);
    EXPECT_EQ(fixture_.shell.calls, (Calls{third, third}));
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "btnPrint");
    Press(Qt::Key_Return);
    Press(Qt::Key_Space);
    EXPECT_EQ(fixture_.printed, (std::vector<std::u16string>{u"0182", u"0182"}));
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "btnClose");
    Press(Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->LastCloseAction(), TfrmSuchVolltext::CloseAction::Free);
}

TEST_F(ResultWindowKeyboardTest, EnterInTheThemeWindowNeverClosesIt) {
    const auto window = OpenThemes();
    ASSERT_TRUE(window->BegriffBox()->hasFocus());
    // The theme list: Enter shows the theme (also again, after its texts were wiped).
    Press(Qt::Key_Down);
    EXPECT_EQ(Description(*window), "Opis prve teme");
    window->findChild<QPlainTextEdit*>("Subtitle")->clear();
    window->X()->Clear();
    Press(Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Description(*window), "Opis prve teme");
    EXPECT_EQ(window->X()->Count(), 2);

    // The description, then the revelation list: Enter there opens the line.
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "Subtitle");
    Press(Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->X());
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(fixture_.shell.calls, (Calls{OpenCall(Root(), "Lumora\\HTML\\0\\", "0003.html")}));
    EXPECT_TRUE(window->isVisible());

    // The buttons: close, open, print; Enter and Space press each.
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "btnClose");
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "btnDisplay");
    Press(Qt::Key_Space);
    EXPECT_EQ(fixture_.shell.calls.size(), 2u);
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "btnPrint");
    Press(Qt::Key_Return);
    EXPECT_EQ(fixture_.printed, (std::vector<std::u16string>{u"0003"}));
    EXPECT_TRUE(window->isVisible());
    window->findChild<QPushButton*>("btnClose")->setFocus();
    Press(Qt::Key_Return);
    EXPECT_FALSE(window->isVisible()) << "Enter on the close button closes";
}

// A press on one theme and a drag to another: the window shows the theme the selection ends on.
TEST_F(ResultWindowKeyboardTest, ThemeListFollowsADrag) {
    const auto window = OpenThemes();
    ResultList* list = window->BegriffBox();
    QWidget* viewport = list->viewport();
    const auto at = [&](int row) {
        return QPointF(list->visualRect(list->model()->index(row, 0)).center());
    };
    const auto send = [&](QEvent::Type type, int row, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at(row), viewport->mapToGlobal(at(row)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    EXPECT_EQ(Description(*window), "Opis prve teme");
    send(QEvent::MouseMove, 1, Qt::LeftButton);
    send(QEvent::MouseMove, 2, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 2, Qt::NoButton);
    EXPECT_EQ(list->SelectedRow(), 2);
    EXPECT_EQ(Description(*window), "Opis bez objava");
    EXPECT_EQ(window->X()->Count(), 0);

    // A click on the line already selected shows it again, once.
    int chosen = 0;
    QObject::connect(list, &ResultList::Chosen, [&] { ++chosen; });
    tests::ClickLine(list, 2);
    EXPECT_EQ(chosen, 1);
    tests::ClickLine(list, 0);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(Description(*window), "Opis prve teme");
}

}  // namespace
