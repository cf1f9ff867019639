// The main window and the damaged-disc window used with the keyboard alone; the search fields'
// selection across window activations.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "WindowTestSupport.h"
#include "app/windows/frmError.h"
#include "app/windows/frmMain.h"
#include "app/windows/widgets/LinkLabel.h"
#include "app/windows/widgets/PictureButton.h"

namespace tests {
namespace {

// Sends the key to whichever widget holds the focus, as a keyboard does, so a wrong focus order
// shows up as a wrong result. The ASSERT leaves this helper alone: with no focused widget the test
// is marked failed, but its following lines still run.
void Press(Qt::Key key) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key);
}

class MainWindowKeyboardTest : public ::testing::Test {
protected:
    MainWindowKeyboardTest() : program(disc) {
        program.Start();
        program.ShowMain();
    }

    // The record the shell should hold after a document command: the verb, the bare file name and
    // the folder apart from it. Opened("Docs", "index.html") expects index.html in the program's
    // form of the disc's Docs folder.
    ShellCall Opened(const std::string& folder, const std::string& file) const {
        return {"open", file, disc.ProgramFolder(folder)};
    }

    // Must stay above program, which is constructed from it: members are initialised in the order
    // of declaration. The Reader installer is on the disc because btnInstallAcrobat is hidden
    // without it, and a hidden button cannot take the focus.
    ProgramDisc disc{DiscOptions{.setupExe = true, .readerInstaller = true}};
    TestProgram program;
};

TEST_F(MainWindowKeyboardTest, EnterAndSpacePressTheFocusedButton) {
    // Nothing is typed in this test, so the page 0182 expected for TntBitBtn3 comes from the
    // number field's starting text.
    const std::vector<std::pair<QWidget*, ShellCall>> cases = {
        {Child<app::windows::PictureButton>(program.Main(), "btnInstallAcrobat"),
         Opened("Docs", "AdbeRdr11000_hr_HR.exe")},
        {Child<app::windows::PictureButton>(program.Main(), "btnOrderForm"),
         Opened("Docs", "OrderForm.HR.pdf")},
        {Child<app::windows::PictureButton>(program.Main(), "TntBitBtn5"),
         Opened("Lumora\\HTML", "themes_overview.html")},
        {Child<app::windows::PictureButton>(program.Main(), "TntBitBtn6"),
         Opened("Lumora", "All Proclamations.pdf")},
        {Child<app::windows::PictureButton>(program.Main(), "TntBitBtn3"),
         Opened("Lumora\\HTML\\0", "0182.html")},
    };
    for (const auto& [button, call] : cases) {
        // Qt gives the main Enter key (Key_Return) and the keypad's (Key_Enter) different codes,
        // so a handler for one does not cover the other.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            // Emptied before each press, so that the comparison with a list of one also proves
            // that a key opens the document once and not twice.
            program.shell.calls.clear();
            button->setFocus();
            Press(key);
            EXPECT_EQ(program.shell.calls, std::vector<ShellCall>{call})
                << button->objectName().toStdString() << " key " << key;
        }
    }
    // btnClose has the focus at the start; Enter on it ends the program.
    Child<app::windows::PictureButton>(program.Main(), "btnClose")->setFocus();
    // Has to stay the last press, since it hides the main window that the cases above need.
    Press(Qt::Key_Return);
    EXPECT_FALSE(program.Main().isVisible());
    EXPECT_EQ(program.application.terminations, 1);
}

TEST_F(MainWindowKeyboardTest, TabReachesTheHelpLinkAfterTheLastControlAndEnterOpensHelp) {
    auto* link = Child<app::windows::LinkLabel>(program.Main(), "OvcURL1");
    auto* close = Child<app::windows::PictureButton>(program.Main(), "btnClose");
    Child<app::windows::PictureButton>(program.Main(), "TntBitBtn6")->setFocus();
    Press(Qt::Key_Tab);
    // ASSERT rather than EXPECT, because the keys below go to the focused widget and would
    // otherwise test some other control.
    ASSERT_EQ(QApplication::focusWidget(), link);
    SaveScreenshot(program.Main(), "frmMain-help-link-focused");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        program.shell.calls.clear();
        Press(key);
        EXPECT_EQ(program.shell.calls, std::vector<ShellCall>{Opened("Docs", "index.html")})
            << "key " << key;
    }
    program.shell.calls.clear();
    Press(Qt::Key_Space);
    EXPECT_TRUE(program.shell.calls.empty()) << "a link opens with Enter only";
    // The order goes round: the close button follows, and Shift+Tab comes back.
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), close);
    // Sent to the button directly, since Press has no way to pass a modifier.
    QTest::keyClick(close, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), link);
    // A click opens it without moving the focus there.
    close->setFocus();
    program.shell.calls.clear();
    // The focus was put on the close button first; if it were still on the link, the last check
    // could not tell whether the click had moved it.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(program.shell.calls, std::vector<ShellCall>{Opened("Docs", "index.html")});
    EXPECT_EQ(QApplication::focusWidget(), close);
}

TEST_F(MainWindowKeyboardTest, DamagedDiscWindowComesUpActiveWithItsCloseButtonFocused) {
    // Raising this flag is all the test does to bring the window up. It comes some time later,
    // hence the wait, and a second wait follows because Qt reports no focus widget until one of
    // the program's windows is active.
    program.invalid = true;
    app::windows::TfrmError& error = program.Error();
    ASSERT_TRUE(WaitUntil([&] { return error.isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&error));
    EXPECT_EQ(QApplication::activeWindow(), &error);
    EXPECT_EQ(QApplication::focusWidget(), Child<app::windows::PictureButton>(error, "btnClose"));
    // Qt normally sets this attribute once the user moves the focus by key. No key has been
    // pressed yet, so it must already be set when the window opens.
    EXPECT_TRUE(error.testAttribute(Qt::WA_KeyboardFocusChange)) << "the focus frame shows";

    // Tab: the order form, then the Reader installer; Enter and Space press them.
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Child<app::windows::PictureButton>(error, "btnPrint"));
    Press(Qt::Key_Return);
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Child<app::windows::PictureButton>(error, "btnAcrobat"));
    Press(Qt::Key_Space);
    // The list is not cleared between the two presses, so this checks their order as well. Both
    // documents open although the disc is invalid, and neither press ends the program.
    EXPECT_EQ(program.shell.calls,
              (std::vector<ShellCall>{Opened("Docs", "OrderForm.HR.pdf"),
                                      Opened("Docs", "AdbeRdr11000_hr_HR.exe")}));
    EXPECT_EQ(program.application.terminations, 0);
    // The third Tab closes the circle: btnClose, btnPrint, btnAcrobat and btnClose again.
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Child<app::windows::PictureButton>(error, "btnClose"));
    Press(Qt::Key_Enter);
    EXPECT_EQ(program.application.terminations, 1);
}

// The field keeps its focus while another window is active: coming back is no entering, so the
// next click places the caret instead of selecting the whole text again.
TEST_F(MainWindowKeyboardTest, AnotherWindowsActivationIsNoEnteringOfTheField) {
    QLineEdit* field = Child<QLineEdit>(program.Main(), "SucheVolltext");
    const QPoint inside(20, 10);
    QTest::mouseClick(field, Qt::LeftButton, {}, inside);
    ASSERT_EQ(field->selectedText(), QStringLiteral("Tražene riječi"));
    // The second click drops the selection that the first one made. This is the state to be kept
    // across the activations below: focus in the field, nothing selected, and no selecting click
    // pending.
    QTest::mouseClick(field, Qt::LeftButton, {}, inside);
    ASSERT_FALSE(field->hasSelectedText());

    QWidget other;
    other.setWindowTitle("other");
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The flag outlives the loss of activation; it falls when the focus moves to another control
    // of the same window, as checked further down.
    EXPECT_TRUE(program.Main().CurrentFlags().SearchFieldSelected) << "not left";
    other.hide();
    program.ShowMain();
    // hasFocus is true only in an active window, so this also proves that the main window is
    // active again before the flags are read.
    ASSERT_TRUE(field->hasFocus());
    EXPECT_FALSE(field->hasSelectedText()) << "not entered";
    EXPECT_FALSE(program.Main().CurrentFlags().SelectOnNextClick);
    QTest::mouseClick(field, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(field->hasSelectedText()) << "the click places the caret";

    // Entering with Tab still selects, and the first click after it selects again.
    Child<app::windows::PictureButton>(program.Main(), "btnClose")->setFocus();
    EXPECT_FALSE(program.Main().CurrentFlags().SearchFieldSelected);
    // The field follows btnClose in the tab order. In contrast to the return from the other
    // window, this counts as entering, so the text is selected and the next click is armed to
    // select once more.
    Press(Qt::Key_Tab);
    EXPECT_EQ(field->selectedText(), QStringLiteral("Tražene riječi"));
    EXPECT_TRUE(program.Main().CurrentFlags().SelectOnNextClick);
}

}  // namespace
}  // namespace tests
