// The main window's commands, fields and menu on a real disc, with a recording shell.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "WindowTestSupport.h"
#include "app/core/BookletTable.h"
#include "app/windows/errors/StartUpFailure.h"
#include "app/windows/errors/SystemErrorBox.h"
#include "app/windows/frmError.h"
#include "app/windows/frmMain.h"
#include "app/windows/look/QtText.h"
#include "app/windows/results/frmSuchVolltext.h"
#include "app/windows/widgets/LinkLabel.h"
#include "app/windows/widgets/PictureButton.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "texts/UiTexts.h"

namespace tests {
namespace {

using app::windows::TfrmMain;

// The message expected for a number without a page. The argument is the text as typed, not its
// padded form: 12 is reported as 12, and an empty field as an empty text.
std::u16string NotFound(std::u16string_view shown) {
    return texts::FormatText(texts::Texts().txtRevelationNotFound, shown);
}

// Types text into the focused field as key events that carry it (also letters beyond ASCII).
void TypeText(QWidget* field, const QString& text) {
    // The key code is 0 because a line edit inserts the text that the event carries, so a letter
    // such as č needs no key of its own. sendEvent delivers at once and takes no ownership, which
    // is why the events can live on the stack.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

class MainWindowTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so each one begins with its own disc and a
    // main window already shown and activated. Recorded calls and messages never carry over from
    // one test to the next, only between the cases within a test.
    explicit MainWindowTest(DiscOptions options = {}) : disc(options), program(disc) {
        program.Start();
        program.ShowMain();
    }

    ShellCall Opened(const std::string& folder, const std::string& file) const {
        return {"open", file, disc.ProgramFolder(folder)};
    }
    TfrmMain& Main() { return program.Main(); }
    // The booklet menu and its two sub-menus, by the names the form gives them.
    QMenu& ThemeBookletPopup() { return Menu("ThemeBookletPopup"); }
    QMenu& mnuBoekjes1() { return Menu("mnuBoekjes1"); }
    QMenu& mnuBoekjes2() { return Menu("mnuBoekjes2"); }
    // A missing menu throws, because the callers take a reference and there is none to give.
    // GoogleTest reports the exception as a failure of that test and goes on with the next.
    QMenu& Menu(const char* name) {
        QMenu* menu = Child<QMenu>(Main(), name);
        if (menu == nullptr) {
            throw std::runtime_error(std::string("no menu ") + name);
        }
        return *menu;
    }

    // Declared before program, which the constructor builds from it; swapping the two would hand
    // over a disc not yet constructed.
    ProgramDisc disc;
    TestProgram program;
};

TEST_F(MainWindowTest, ClickSelectsTheWholeTextOnce_TabThenClickSelectsAgain) {
    QLineEdit* field = Child<QLineEdit>(program.Main(), "SucheVolltext");
    const QPoint inside(20, 10);
    QTest::mouseClick(field, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("Tražene riječi")) << "first click";
    QTest::mouseClick(field, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(field->hasSelectedText()) << "the second click places the caret";

    // Moving the focus to another control resets the click rule, which lets the second half start
    // afresh.
    Child<app::windows::PictureButton>(program.Main(), "btnClose")->setFocus();
    EXPECT_FALSE(Main().CurrentFlags().SearchFieldSelected) << "leaving the field";
    QTest::keyClick(Child<app::windows::PictureButton>(program.Main(), "btnClose"), Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(Main().CurrentFlags().SearchFieldSelected);
    // Tab has already selected the text and given the field the focus. This flag makes the
    // following click select everything again instead of placing the caret; that click uses it up,
    // so the one after it places the caret.
    EXPECT_TRUE(Main().CurrentFlags().SelectOnNextClick);
    QTest::mouseClick(field, Qt::LeftButton, {}, inside);
    EXPECT_EQ(field->selectedText(), QStringLiteral("Tražene riječi")) << "first click after Tab";
    QTest::mouseClick(field, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(field->hasSelectedText()) << "second click after Tab";
}

TEST_F(MainWindowTest, TypingIntoAFieldJustEnteredReplacesItsText) {
    QLineEdit* field = Child<QLineEdit>(program.Main(), "SucheKundgabe");
    // The click selects the starting text 0182, so the typed 7 replaces it. Without that selection
    // the digit would be inserted and the field would hold five characters.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, 10));
    TypeText(field, QStringLiteral("7"));
    EXPECT_EQ(field->text(), QStringLiteral("7"));
}

TEST_F(MainWindowTest, EnterRunsEachFieldsCommandAndSelectsTheField) {
    // The theme field is hidden in this edition; shown here to reach its handler.
    Child<QLineEdit>(program.Main(), "SucheThemen")->setEnabled(true);
    Child<QLineEdit>(program.Main(), "SucheThemen")->show();
    struct Case {
        QLineEdit* field;
        QString typed;
        std::vector<ShellCall> calls;
        std::vector<std::u16string> messages;
        QString resultWindow;  // the class of the result window shown, if one is
    };
    // The two searches in SucheVolltext differ in outcome: svjetlo has hits and brings up the
    // result window, čudo has none and gives a message. Rows that leave out resultWindow expect no
    // window.
    const Case cases[] = {
        {Child<QLineEdit>(program.Main(), "SucheKundgabe"),
         QStringLiteral("182"),
         {Opened("Lumora\\HTML\\0", "0182.html")},
         {}},
        {Child<QLineEdit>(program.Main(), "SucheVolltext"),
         QStringLiteral("svjetlo"),
         {},
         {},
         "app::windows::TfrmSuchVolltext"},
        {Child<QLineEdit>(program.Main(), "SucheVolltext"),
         QStringLiteral("čudo"),
         {},
         {texts::Texts().txtNothingFound}},
        {Child<QLineEdit>(program.Main(), "SucheThemen"),
         QStringLiteral("ljubav"),
         {},
         {texts::Texts().txtNothingFound}},
    };
    for (const Case& c : cases) {
        program.shell.calls.clear();
        program.messages.shown.clear();
        c.field->setFocus();
        // Emptied explicitly, so the typed text stands alone whether or not setFocus selected the
        // old one.
        c.field->clear();
        TypeText(c.field, c.typed);
        QString shown;
        if (!c.resultWindow.isEmpty()) {
            // Registered before the key is sent: the result window is modal and holds up the
            // command until it is closed, so nothing after keyClick could close it. The callback
            // fills shown, which is compared once the command is over.
            WhenModal([&](QWidget* modal) {
                shown = QString::fromLatin1(modal->metaObject()->className());
                EXPECT_EQ(modal->parentWidget(), &program.Main());
                modal->close();
            });
        }
        QTest::keyClick(c.field, Qt::Key_Return);
        // Without a result window both sides are empty strings, so this also catches a window that
        // should not have come.
        EXPECT_EQ(shown, c.resultWindow) << c.typed.toStdString();
        EXPECT_EQ(program.shell.calls, c.calls) << c.typed.toStdString();
        EXPECT_EQ(program.messages.shown, c.messages) << c.typed.toStdString();
        // The command leaves its own text selected, so that the next search can be typed straight
        // over it.
        EXPECT_EQ(c.field->selectedText(), c.typed) << c.typed.toStdString();
    }
}

TEST_F(MainWindowTest, LookUpOpensThePageOfTheNormalisedNumber) {
    struct Case {
        const char16_t* typed;
        std::vector<ShellCall> calls;
        std::vector<std::u16string> messages;
    };
    // Outer spaces are dropped and plain numbers are padded to four digits, 7 becoming 0007.
    // Numbers with a letter differ: 12a becomes 0012a, 1c becomes 001c and 182A stays as it is. In
    // these rows the folder is the first character of the page's name, so 0182 lies in 0 but 182A
    // in 1.
    const Case cases[] = {
        {u"182", {Opened("Lumora\\HTML\\0", "0182.html")}, {}},
        {u"  182 ", {Opened("Lumora\\HTML\\0", "0182.html")}, {}},
        {u"7", {Opened("Lumora\\HTML\\0", "0007.html")}, {}},
        {u"", {}, {NotFound(u"")}},
        {u"12a", {Opened("Lumora\\HTML\\0", "0012a.html")}, {}},
        {u"182A", {Opened("Lumora\\HTML\\1", "182A.html")}, {}},
        {u"1c", {Opened("Lumora\\HTML\\0", "001c.html")}, {}},
        {u"12", {}, {NotFound(u"12")}},
    };
    for (const Case& c : cases) {
        // All rows share one program, so a call or message left from the row before would be taken
        // for this one's.
        program.shell.calls.clear();
        program.messages.shown.clear();
        Child<QLineEdit>(program.Main(), "SucheKundgabe")
            ->setText(QString::fromStdU16String(c.typed));
        QTest::mouseClick(Child<app::windows::PictureButton>(program.Main(), "TntBitBtn3"),
                          Qt::LeftButton);
        const std::string label = QString::fromStdU16String(c.typed).toStdString();
        EXPECT_EQ(program.shell.calls, c.calls) << label;
        EXPECT_EQ(program.messages.shown, c.messages) << label;
    }
}

TEST_F(MainWindowTest, BookletMenuHasOneSubMenuOfElevenItemsAndOpensTheBooklet) {
    // The fixture's ShowMain has already activated the window, so the menu must be filled without
    // any step here.
    ASSERT_TRUE(Main().CurrentFlags().BookletMenuFilled) << "filled on the first activation";
    const QList<QAction*> items = mnuBoekjes1().actions();
    ASSERT_EQ(items.size(), 11);
    // The numbers run from 1 while the titles are indexed from 0: item 0 shows "1" and the first
    // title, and carries the data 1.
    for (int k = 1; k <= 11; ++k) {
        const QString number = QString::number(k);
        EXPECT_EQ(
            items[k - 1]->text(),
            number + ' ' + QString::fromStdU16String(std::u16string(app::BookletTitles()[k - 1])));
        EXPECT_EQ(items[k - 1]->data().toInt(), k);
    }
    EXPECT_EQ(mnuBoekjes1().title(), QStringLiteral("Tematske knjižice 1-25"));
    // A sub-menu's entry in its parent menu is its menuAction, so this is what keeps the empty
    // second menu out of sight.
    EXPECT_FALSE(mnuBoekjes2().menuAction()->isVisible());
    EXPECT_TRUE(mnuBoekjes2().actions().isEmpty());

    // Another activation adds nothing.
    program.Error().show();
    program.Error().activateWindow();
    // Waiting for the other window makes the main window really lose its activation, so that
    // ShowMain brings a second one. The direct call to FormActivate then adds another, whatever
    // the window system does.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.Error()));
    program.Error().hide();
    program.ShowMain();
    Main().FormActivate();
    EXPECT_EQ(mnuBoekjes1().actions().size(), 11);

    QTest::mouseClick(Child<app::windows::PictureButton>(program.Main(), "btnThemeBooklets"),
                      Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return ThemeBookletPopup().isVisible(); }));
    const QPoint button =
        Child<app::windows::PictureButton>(program.Main(), "btnThemeBooklets")->pos();
    // The menu opens 8 pixels right of the button's left edge and 23 (25 - 2) below its top. A
    // button at (10, 100) in the form would put it at the form's position plus (18, 123).
    EXPECT_EQ(ThemeBookletPopup().pos(),
              Main().pos() + QPoint(button.x() + 8, button.y() + 25 - 2));
    // The menus as the user sees them: their face and size come from the menus' own font.
    SaveScreenshot(ThemeBookletPopup(), "ThemeBookletPopup");
    // Popped up on its own, not through its parent, since only its looks are wanted here.
    mnuBoekjes1().popup(Main().pos());
    ASSERT_TRUE(WaitUntil([&] { return mnuBoekjes1().isVisible(); }));
    SaveScreenshot(mnuBoekjes1(), "mnuBoekjes1");
    mnuBoekjes1().hide();
    ThemeBookletPopup().hide();

    // Index 2 is booklet 3, hence 3.pdf. The calls were never cleared in this test, so the single
    // entry also shows that filling and opening the menus launched nothing.
    items[2]->trigger();
    EXPECT_EQ(program.shell.calls,
              std::vector<ShellCall>{Opened("Lumora\\Theme Booklets", "3.pdf")});
}

TEST_F(MainWindowTest, EveryDocumentCommandOpensItsDocument) {
    // Holding the command as a function lets button clicks, triggered actions and direct handler
    // calls go through the same checks. The functions capture by reference and therefore must run
    // inside this test.
    struct Case {
        std::function<void()> run;
        ShellCall call;
    };
    const Case cases[] = {
        {[&] {
             QTest::mouseClick(
                 Child<app::windows::PictureButton>(program.Main(), "btnInstallAcrobat"),
                 Qt::LeftButton);
         },
         Opened("Docs", "AdbeRdr11000_hr_HR.exe")},
        {[&] { Child<QAction>(Main(), "cmdContent")->trigger(); }, Opened("Docs", "untranslated")},
        {[&] { Child<QAction>(Main(), "cmdIntroduction")->trigger(); },
         Opened("Docs", "Introduction.pdf")},
        {[&] {
             QTest::mouseClick(Child<app::windows::PictureButton>(program.Main(), "btnOrderForm"),
                               Qt::LeftButton);
         },
         Opened("Docs", "OrderForm.HR.pdf")},
        {[&] {
             QTest::mouseClick(Child<app::windows::PictureButton>(program.Main(), "TntBitBtn5"),
                               Qt::LeftButton);
         },
         Opened("Lumora\\HTML", "themes_overview.html")},
        {[&] {
             QTest::mouseClick(Child<app::windows::PictureButton>(program.Main(), "TntBitBtn6"),
                               Qt::LeftButton);
         },
         Opened("Lumora", "All Proclamations.pdf")},
        {[&] {
             QTest::mouseClick(Child<app::windows::LinkLabel>(program.Main(), "OvcURL1"),
                               Qt::LeftButton);
         },
         Opened("Docs", "index.html")},
        // The published handlers that nothing names.
        {[&] { Main().SucheKundgabeEXEClick(); }, Opened("Lumora\\HTML\\0", "0182.html")},
        {[&] { Main().InstallCDClick(); }, Opened("", "setup.exe")},
        {[&] { Main().ToolbarButton972Click(); }, Opened("Docs", "untranslated")},
        {[&] { Main().ToolbarButton973Click(); }, Opened("Docs", "untranslated")},
        {[&] { Main().HTMLVerzeichnisderThemenhefte1Click(); },
         Opened("Lumora\\HTML", "themes_overview.html")},
    };
    for (const Case& c : cases) {
        program.shell.calls.clear();
        c.run();
        EXPECT_EQ(program.shell.calls, std::vector<ShellCall>{c.call}) << c.call.file;
    }
    // On a valid disc no document command ends the program; the next test runs many of the same
    // commands on an invalid one.
    EXPECT_EQ(program.application.terminations, 0);
    EXPECT_FALSE(Child<QAction>(Main(), "cmdInstallSoftware")->isEnabled()) << "it has no handler";
}

TEST_F(MainWindowTest, OnAnInvalidDiscDocumentsEndTheProgramAndTheRestGoesOn) {
    program.invalid = true;
    // The window's appearance shows that the program has taken notice of the flag; the commands
    // are run only after that.
    ASSERT_TRUE(WaitUntil([&] { return program.Error().isVisible(); }));
    const std::vector<ShellCall> none;
    const std::vector<std::u16string> quiet;
    struct Case {
        const char* what;
        std::function<void()> run;
        int terminations;
        std::vector<ShellCall> calls;
        std::vector<std::u16string> messages;
    };
    // Ends in a backslash, so it serves both as the folder expected in the print call and as the
    // prefix of the file: temp + "rv0182.pdf".
    const std::string temp = platform::WithBackslash(platform::ProgramPath(program.TempDir()));
    // One termination with no call means that the command ended the program instead of opening its
    // document. The exceptions matter most: a number without a page still gets its message, the
    // unnamed lookup does nothing at all, printing goes on from the temporary folder, and the
    // damaged-disc window's own two commands still open their documents.
    const Case cases[] = {
        {"installer", [&] { Child<QAction>(Main(), "cmdInstallAcrobat")->trigger(); }, 1, none,
         quiet},
        {"contents", [&] { Child<QAction>(Main(), "cmdContent")->trigger(); }, 1, none, quiet},
        {"introduction", [&] { Child<QAction>(Main(), "cmdIntroduction")->trigger(); }, 1, none,
         quiet},
        {"order form", [&] { Child<QAction>(Main(), "cmdOrderForm")->trigger(); }, 1, none, quiet},
        {"overview", [&] { Child<QAction>(Main(), "cmdThemesOverview")->trigger(); }, 1, none,
         quiet},
        {"volume", [&] { Child<QAction>(Main(), "cmdAllProclamations")->trigger(); }, 1, none,
         quiet},
        {"help",
         [&] {
             QTest::mouseClick(Child<app::windows::LinkLabel>(program.Main(), "OvcURL1"),
                               Qt::LeftButton);
         },
         1, none, quiet},
        {"lookup of a page",
         [&] {
             Child<QLineEdit>(program.Main(), "SucheKundgabe")->setText("182");
             Child<QAction>(Main(), "cmdSearchRevelation")->trigger();
         },
         1, none, quiet},
        {"lookup of no page",
         [&] {
             Child<QLineEdit>(program.Main(), "SucheKundgabe")->setText("12");
             Child<QAction>(Main(), "cmdSearchRevelation")->trigger();
         },
         0,
         none,
         {NotFound(u"12")}},
        {"booklet", [&] { mnuBoekjes1().actions()[0]->trigger(); }, 1, none, quiet},
        {"unnamed lookup",
         [&] {
             Child<QLineEdit>(program.Main(), "SucheKundgabe")->setText("182");
             Main().SucheKundgabeEXEClick();
         },
         0, none, quiet},
        {"print",
         [&] {
             Child<QLineEdit>(program.Main(), "SucheKundgabe")->setText("182");
             Child<QAction>(Main(), "cmdPrintRevelation")->trigger();
         },
         0,
         {{"print", temp + "rv0182.pdf", temp}},
         quiet},
        {"damaged-disc order form",
         [&] { program.Error().btnPrintClick(); },
         0,
         {Opened("Docs", "OrderForm.HR.pdf")},
         quiet},
        {"damaged-disc installer",
         [&] { program.Error().btnAcrobatClick(); },
         0,
         {Opened("Docs", "AdbeRdr11000_hr_HR.exe")},
         quiet},
    };
    for (const Case& c : cases) {
        // The recording application just counts terminations, so the program lives on and the next
        // case can run; the count has to start from 0 each time.
        program.application.terminations = 0;
        program.shell.calls.clear();
        program.messages.shown.clear();
        c.run();
        EXPECT_EQ(program.application.terminations, c.terminations) << c.what;
        EXPECT_EQ(program.shell.calls, c.calls) << c.what;
        EXPECT_EQ(program.messages.shown, c.messages) << c.what;
    }

    // The booklet menu still pops up.
    Child<QAction>(Main(), "cmdThemeBookletsMenu")->trigger();
    EXPECT_TRUE(WaitUntil([&] { return ThemeBookletPopup().isVisible(); }));
    ThemeBookletPopup().hide();
}

TEST_F(MainWindowTest, CloseCommandDeletesThePrintFiles) {
    Child<QLineEdit>(program.Main(), "SucheKundgabe")->setText("182");
    QTest::mouseClick(Child<app::windows::PictureButton>(program.Main(), "TntBitBtn4"),
                      Qt::LeftButton);
    const std::filesystem::path temp = program.TempDir();
    // Printing leaves the page behind as a file in the temporary folder. Without this check the
    // test could pass with nothing of the program's there to delete.
    ASSERT_TRUE(std::filesystem::exists(temp / "rv0182.pdf"));
    // Deletion goes by name and not by a record of what this run printed: rv9999.pdf was never
    // printed here and must go too, while keep.txt must survive. Both are written before the
    // window closes, as closing does the deleting.
    tests::WriteFile(temp / "rv9999.pdf", "an earlier run's\n");
    tests::WriteFile(temp / "keep.txt", "not ours\n");

    QTest::mouseClick(Child<app::windows::PictureButton>(program.Main(), "btnClose"),
                      Qt::LeftButton);
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(tests::FolderNames(temp), std::vector<std::string>{"keep.txt"});
    // Closing the main window also releases the archive that the printed pages come from.
    EXPECT_FALSE(program.run->Archive().IsOpen());
    EXPECT_EQ(program.application.terminations, 1) << "closing the main window ends the program";
}

TEST_F(MainWindowTest, DamagedDiscCloseButtonEndsTheProgramAndLeavesThePrintFiles) {
    Child<QLineEdit>(program.Main(), "SucheKundgabe")->setText("182");
    Child<QAction>(Main(), "cmdPrintRevelation")->trigger();
    program.invalid = true;
    ASSERT_TRUE(WaitUntil([&] { return program.Error().isVisible(); }));
    QTest::mouseClick(Child<app::windows::PictureButton>(program.Error(), "btnClose"),
                      Qt::LeftButton);
    EXPECT_EQ(program.application.terminations, 1);
    // Removing the print files belongs to closing the main window. This button ends the program
    // without doing so, and the file stays.
    EXPECT_TRUE(std::filesystem::exists(program.TempDir() / "rv0182.pdf"));
    EXPECT_TRUE(Main().isVisible()) << "the main window is not closed";
}

TEST_F(MainWindowTest, SearchMessagesGoToTheTextDialog) {
    struct Case {
        QString typed;
        std::vector<std::u16string> messages;
        bool resultWindow = false;
    };
    // The first query is refused as unusable, the second is accepted but finds nothing, and each
    // has its own message. The third has hits, so no message may appear beside the result window.
    const Case cases[] = {
        {QStringLiteral("ili ab"), {texts::Texts().txtQueryUnusable}},
        {QStringLiteral("tama"), {texts::Texts().txtNothingFound}},
        {QStringLiteral("svjetlo"), {}, true},  // results: the result window instead
    };
    for (const Case& c : cases) {
        program.messages.shown.clear();
        Child<QLineEdit>(program.Main(), "SucheVolltext")->setText(c.typed);
        // Declared outside the if, because the callback writes to it during the click below and
        // the comparison after it needs a value in every case.
        bool shown = false;
        if (c.resultWindow) {
            WhenModal([&](QWidget* modal) {
                shown = qobject_cast<app::windows::TfrmSuchVolltext*>(modal) != nullptr;
                modal->close();
            });
        }
        QTest::mouseClick(Child<app::windows::PictureButton>(program.Main(), "TntBitBtn2"),
                          Qt::LeftButton);
        EXPECT_EQ(shown, c.resultWindow) << c.typed.toStdString();
        EXPECT_EQ(program.messages.shown, c.messages) << c.typed.toStdString();
    }
    // The system message box is a separate channel, used when the search data cannot be loaded;
    // ordinary search results must not reach it.
    EXPECT_TRUE(program.messageBox.shown.empty());
}

TEST(InstallButtons, FollowTheInstallersOnTheDisc) {
    struct Case {
        bool setupExe, readerInstaller;
        bool acrobatShown;
        int acrobatTop;
        bool softwareShown;
    };
    // The two files act independently. setup.exe decides whether the software button shows and
    // whether the Reader button sits at 64 or 88; the Reader installer decides only whether its
    // own button shows. The third row expects 64 although the button is hidden, so the position is
    // set regardless of visibility.
    const Case cases[] = {
        {true, true, true, 64, true},
        {false, true, true, 88, false},
        {true, false, false, 64, true},
        {false, false, false, 88, false},
    };
    for (const Case& c : cases) {
        // A new disc and program for each row, since the buttons are arranged while the program
        // starts.
        ProgramDisc disc(DiscOptions{.setupExe = c.setupExe, .readerInstaller = c.readerInstaller});
        TestProgram program(disc);
        program.Start();
        program.ShowMain();
        QWidget& form = program.Main();
        const std::string label =
            std::string(c.setupExe ? "setup.exe" : "-") + (c.readerInstaller ? " reader" : " -");
        EXPECT_EQ(Child<app::windows::PictureButton>(form, "btnInstallAcrobat")->isVisible(),
                  c.acrobatShown)
            << label;
        EXPECT_EQ(Child<app::windows::PictureButton>(form, "btnInstallAcrobat")->y(), c.acrobatTop)
            << label;
        EXPECT_EQ(Child<app::windows::PictureButton>(form, "btnInstallSoftware")->isVisible(),
                  c.softwareShown)
            << label;
        // The button stays disabled even when setup.exe makes it visible, because its command has
        // no handler.
        EXPECT_FALSE(Child<app::windows::PictureButton>(form, "btnInstallSoftware")->isEnabled())
            << label;
    }
}

TEST(FailingCreationSteps, AreReportedAndTheRestStillRuns) {
    // No archive on the disc, and a temporary directory that cannot be made.
    ProgramDisc disc(DiscOptions{.setupExe = false, .archive = false});
    TestProgram program(disc);
    // A plain file lies where the runtime directory should be, so no folder can be created beneath
    // it. The variable is changed after program is constructed, whose own runtimeDir provides the
    // place for this file.
    tests::WriteFile(program.runtimeDir.Path() / "not-a-folder", "x");
    ScopedEnv broken("XDG_RUNTIME_DIR", (program.runtimeDir.Path() / "not-a-folder").string());

    // Each box is closed as it appears, otherwise Start would wait for a user. The order of the
    // boxes follows the creation steps: the temporary directory first, then the archive.
    const std::vector<ShownBox> boxes = CloseBoxesDuring([&] { program.Start(); });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].critical);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Lumora Autorun Application"));
    EXPECT_FALSE(boxes[0].text.isEmpty());
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("data.zip"))) << boxes[1].text.toStdString();
    // The later steps ran: install buttons, selection, verification.
    EXPECT_FALSE(
        Child<app::windows::PictureButton>(program.Main(), "btnInstallSoftware")->isVisible());
    // 88 is the place without setup.exe, so the button step has run despite the two failures
    // before it.
    EXPECT_EQ(Child<app::windows::PictureButton>(program.Main(), "btnInstallAcrobat")->y(), 88);
    EXPECT_EQ(Child<QLineEdit>(program.Main(), "SucheKundgabe")->selectedText(),
              QStringLiteral("0182"));
    EXPECT_NE(program.run->Verification(), nullptr);

    // A command that fails reports its error and the program goes on.
    program.ShowMain();
    Child<QLineEdit>(program.Main(), "SucheKundgabe")->setText("182");
    // With neither an archive nor a temporary directory the print command must fail, yet it gives
    // one box and leaves the window open. The order form opened afterwards shows that later
    // commands still work.
    const std::vector<ShownBox> printing =
        CloseBoxesDuring([&] { Child<QAction>(program.Main(), "cmdPrintRevelation")->trigger(); });
    ASSERT_EQ(printing.size(), 1u);
    EXPECT_TRUE(printing[0].critical);
    EXPECT_TRUE(program.Main().isVisible());
    Child<QAction>(program.Main(), "cmdOrderForm")->trigger();
    EXPECT_EQ(program.shell.calls.size(), 1u);
}

// An error's text carries a path in the system code page (1250 under the Croatian Windows); the
// reports show its letters as they are.
TEST(ErrorReports, ShowAPathInTheSystemCodePageAsItIs) {
    // The letters Đ and đ lie outside ASCII, so reading the error's bytes in the wrong encoding
    // would change them and the checks below would fail.
    const std::u16string folder = u"Korisnik Đurđa";
    ProgramDisc disc(DiscOptions{});
    TestProgram program(disc);
#ifdef _WIN32
    // A temporary directory that cannot be made: its drive does not exist.
    const std::string temp = platform::ToSystemCodePage(u"Q:\\" + folder + u"\\Temp");
    ScopedEnv tmp("TMP", temp);
    ScopedEnv temporary("TEMP", temp);
#else
    // A temporary directory that cannot be made: a file lies in its place.
    const std::filesystem::path file =
        program.runtimeDir.Path() / platform::ToSystemCodePage(folder);
    tests::WriteFile(file, "x");
    ScopedEnv broken("XDG_RUNTIME_DIR", file.string());
#endif
    const std::vector<ShownBox> boxes = CloseBoxesDuring([&] { program.Start(); });
    // The number of boxes is left open; the first one is the report about the temporary directory,
    // and just that one is examined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes[0].text.contains(app::windows::ToQString(folder)))
        << boxes[0].text.toStdString();

    // The same before any window exists, in the system message box.
    RecordingMessageBox box;
    const std::u16string reason = u"The temporary directory Q:\\" + folder + u" is missing.";
    // The arguments are built as main receives them: a writable name and a null pointer at the
    // end.
    int argc = 1;
    char name[] = "autorun_hr";
    char* argv[] = {name, nullptr};
    // The reason goes in as code page bytes and must come out as the same UTF-16 text, with
    // nothing put before or after it.
    app::windows::ReportStartUpFailure(argc, argv, platform::ToSystemCodePage(reason).c_str(), box);
    EXPECT_EQ(box.shown, std::vector<std::u16string>{reason});
}

TEST(LoadFailure, ShowsTheSystemMessageBoxAndEndsTheProgram) {
    ProgramDisc disc(DiscOptions{.searchData = false});
    TestProgram program(disc);
    // The window is never shown in this test; triggering the action reaches the search all the
    // same. The missing search data is noticed at the search, not at the start.
    program.Start();
    Child<QLineEdit>(program.Main(), "SucheVolltext")->setText("svjetlo");
    Child<QAction>(program.Main(), "cmdSearchFulltext")->trigger();
    EXPECT_EQ(program.messageBox.shown, std::vector<std::u16string>{texts::Texts().txtLoadError});
    // Unlike a failed print, which is reported and survived, a failed load ends the program.
    EXPECT_EQ(program.application.terminations, 1);
    EXPECT_TRUE(program.messages.shown.empty()) << "not the text dialog";

    // The part above ran against a recording message box, so the real one is opened here to check
    // its icon, caption and text.
    const std::vector<ShownBox> boxes = CloseBoxesDuring(
        [] { app::windows::ShowSystemErrorBox(nullptr, texts::Texts().txtLoadError); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].critical);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Došlo je do greške."));
    // Compares the beginning alone, including the space before the line break, which is part of
    // the text.
    EXPECT_TRUE(boxes[0].text.startsWith(
        QStringLiteral("Došlo je do greške prilikom učitavanja sa CD-a. \nVjerojatno")));
}

}  // namespace
}  // namespace tests
