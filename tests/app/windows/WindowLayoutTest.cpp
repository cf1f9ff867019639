// The four windows as their forms describe them: places, sizes, texts, fonts, colours and what
// is hidden; each saved as a screenshot for a look beside its table.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <iostream>

#include "WindowTestSupport.h"
#include "app/windows/TextDialog.h"
#include "app/windows/frmError.h"
#include "app/windows/frmErrorDialogUnicode.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmStatusDialog.h"
#include "app/windows/look/Appearance.h"
#include "app/windows/look/QtText.h"
#include "app/windows/look/SystemPixels.h"
#include "app/windows/widgets/LinkLabel.h"
#include "app/windows/widgets/PictureButton.h"
#include "platform/WorkArea.h"
#include "texts/UiTexts.h"

namespace tests {
namespace {

// Compares widgets, found by object name, with tables of expected rectangles, texts and
// visibility, and checks two coordinate calculations as plain tables of input and result. A row of
// Element holds the wanted values; ExpectElements looks the widget up and Text reads its caption,
// whichever kind of widget it is. The fixture tests each get their own disc and a started program
// with its main window up, while the place, pixel, font and dialog tests run without either.
// Places are in the coordinates of the widget's parent, and a null text or the autoSize mark
// loosens the comparison.
struct Element {
    const char* name;
    QRect place;
    const char16_t* text;  // null: not checked
    bool shown;
    bool autoSize = false;  // a label that sizes itself to its text
};

// Tries the types in turn, since qobject_cast gives null for a widget of another type. A widget
// that is none of them yields an empty string, so a row that expects a caption there fails; rows
// for pictures and panels need a null text.
QString Text(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    return {};
}

// The window has to be shown before the call, because isVisible is false for a child of a hidden
// window. A name that is not found ends only this helper: the remaining rows are skipped, but the
// calling test goes on with its next line.
void ExpectElements(QWidget& window, const std::vector<Element>& elements) {
    // Rows of hidden controls are checked as fully as the others, so their places and texts must
    // stay right although nobody sees them.
    for (const Element& element : elements) {
        auto* widget = window.findChild<QWidget*>(QString::fromUtf8(element.name));
        ASSERT_NE(widget, nullptr) << element.name;
        if (element.autoSize) {
            // Never narrower than the form's width; wider when the face needs it.
            EXPECT_EQ(widget->pos(), element.place.topLeft()) << element.name;
            EXPECT_EQ(widget->height(), element.place.height()) << element.name;
            EXPECT_GE(widget->width(), element.place.width()) << element.name;
            // The width may exceed the form's by up to 8 pixels, as the font found on the machine
            // can run wider: Label3 with 57 passes from 57 to 65. Position and height get no such
            // slack.
            EXPECT_LE(widget->width(), element.place.width() + 8) << element.name;
        } else {
            EXPECT_EQ(widget->geometry(), element.place) << element.name;
        }
        if (element.text != nullptr) {
            EXPECT_EQ(Text(widget), QString::fromStdU16String(element.text)) << element.name;
        }
        EXPECT_EQ(widget->isVisible(), element.shown) << element.name;
    }
}

// Gives the expected text the form a label shows, through the same LabelText that the windows'
// look code offers, and turns it back into UTF-16 because the rows hold char16_t pointers.
std::u16string Lines(const std::u16string& text) {
    return app::windows::ToU16String(app::windows::LabelText(text));
}

class WindowLayoutTest : public ::testing::Test {
protected:
    // Start comes before ShowMain, so each test begins with all four steps of construction done:
    // disc, program, run and main window.
    WindowLayoutTest() : program(disc) {
        program.Start();
        program.ShowMain();
    }
    // Must stay declared before program: members are built in this order and destroyed in reverse,
    // so the disc exists when program is constructed from it and outlives it.
    ProgramDisc disc{DiscOptions{.setupExe = true, .readerInstaller = true}};
    TestProgram program;
};

TEST_F(WindowLayoutTest, MainWindowMatchesItsForm) {
    app::windows::TfrmMain& main = program.Main();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Lumora"));
    EXPECT_EQ(main.size(), QSize(579, 433));
    EXPECT_TRUE(main.windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred with integer division, so an odd remainder is rounded down: on a 1024 x 768 screen
    // the window stands at (222, 167), from 445 / 2 and 335 / 2.
    EXPECT_EQ(main.pos(), QPoint((screen.width() - 579) / 2, (screen.height() - 433) / 2));
    EXPECT_EQ(main.palette().color(QPalette::Window), QColor(Qt::white));
    // QFont::family returns the family that was asked for, not the face that was found, so this
    // holds on a machine without Arial too. The faces are checked in WindowFonts below.
    EXPECT_EQ(main.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(main.font().pixelSize(), 11);
    EXPECT_FALSE(main.windowIcon().isNull());

    ExpectElements(main,
                   {
                       {"Panel1", {0, 0, 579, 433}, nullptr, true},
                       {"Image1", {8, 8, 353, 417}, nullptr, true},
                       {"Label3", {14, 376, 57, 14}, u"Broj objave:", true, true},
                       {"Label5", {13, 324, 131, 14}, u"Pregledaj tematske knjižice:", false, true},
                       {"Label6", {13, 352, 110, 14}, u"Traženje cijelog teksta:", true, true},
                       {"OvcURL1", {31, 401, 33, 13}, u"Pomoc", true, true},
                       {"TntLabel1", {387, 8, 98, 32}, u"Sadržaj", true, true},
                       {"TntLabel2", {491, 26, 61, 14}, u"veljača 2013", true, true},
                       {"btnInstallAcrobat", {384, 64, 177, 25}, u"Instaliraj Adobe Reader", true},
                       {"btnInstallSoftware", {384, 88, 177, 25}, u"Instaliraj CD na HD-u", true},
                       {"btnContent", {384, 128, 177, 25}, u"Sadržaj", false},
                       {"btnOrderForm", {384, 152, 177, 25}, u"Formular za narudžbe", true},
                       {"TntBitBtn6", {384, 224, 177, 25}, u"Objave", true},
                       {"TntBitBtn5", {384, 256, 177, 25}, u"Pregled tema", true},
                       {"btnThemeBooklets", {384, 288, 177, 25}, u"Tematske knjižice", true},
                       {"SucheThemen", {156, 323, 111, 22}, u"Tražene riječi", false},
                       {"TntBitBtn1", {267, 322, 70, 22}, u"Traženje", false},
                       {"SucheVolltext", {156, 347, 111, 22}, u"Tražene riječi", true},
                       {"TntBitBtn2", {267, 346, 70, 22}, u"Traženje", true},
                       {"SucheKundgabe", {156, 371, 43, 22}, u"0182", true},
                       {"TntBitBtn3", {196, 369, 70, 22}, u"Traženje", true},
                       {"TntBitBtn4", {267, 369, 70, 22}, u"Printati", true},
                       {"btnClose", {424, 376, 97, 25}, u"Zatvoriti", true},
                   });

    QWidget& form = main;
    // The table above tells only whether a control is shown; being enabled is a separate state and
    // is checked here, for the hidden theme search and for a button that is shown but disabled.
    EXPECT_FALSE(Child<QLineEdit>(form, "SucheThemen")->isEnabled());
    EXPECT_FALSE(Child<app::windows::PictureButton>(form, "TntBitBtn1")->isEnabled());
    EXPECT_FALSE(Child<app::windows::PictureButton>(form, "btnInstallSoftware")->isEnabled())
        << "a command without a handler";
    EXPECT_EQ(Child<QLabel>(form, "TntLabel1")->font().pixelSize(), 27);
    EXPECT_TRUE(Child<QLabel>(form, "TntLabel1")->font().bold());
    EXPECT_TRUE(Child<QLabel>(form, "TntLabel1")->font().underline());
    EXPECT_TRUE(Child<app::windows::LinkLabel>(form, "OvcURL1")->font().underline());
    EXPECT_EQ(
        Child<app::windows::LinkLabel>(form, "OvcURL1")->palette().color(QPalette::WindowText),
        QColor(0, 0, 128));
    // The hidden field is included, so its background has to match the two that are shown.
    for (QLineEdit* field :
         {Child<QLineEdit>(form, "SucheThemen"), Child<QLineEdit>(form, "SucheVolltext"),
          Child<QLineEdit>(form, "SucheKundgabe")}) {
        EXPECT_EQ(field->palette().color(QPalette::Base), QColor(200, 200, 200));
    }
    // Images of the commands: 0, 2, 4, 7, 6; none on the close and the volume command.
    EXPECT_FALSE(Child<QAction>(main, "cmdInstallAcrobat")->icon().isNull());
    EXPECT_FALSE(Child<QAction>(main, "cmdOrderForm")->icon().isNull());
    EXPECT_FALSE(Child<QAction>(main, "cmdThemesOverview")->icon().isNull());
    EXPECT_FALSE(Child<QAction>(main, "cmdSearchFulltext")->icon().isNull());
    EXPECT_FALSE(Child<QAction>(main, "cmdPrintRevelation")->icon().isNull());
    EXPECT_TRUE(Child<QAction>(main, "cmdClose")->icon().isNull());
    EXPECT_TRUE(Child<QAction>(main, "cmdAllProclamations")->icon().isNull());
    // No control in the table above carries this caption, so the command's text is checked on the
    // action itself.
    EXPECT_EQ(Child<QAction>(main, "cmdIntroduction")->text(), QStringLiteral("Einführung"));
    EXPECT_EQ(Child<QAction>(main, "cmdContent")->text(), QStringLiteral("Sadržaj"));

    // Failed EXPECT checks do not end the test, so the picture is still saved when the layout is
    // off, which is when a look at it helps most.
    SaveScreenshot(main, "frmMain");
}

TEST_F(WindowLayoutTest, TabOrderStartsAtTheCloseButtonSkipsHiddenFieldsAndEndsAtTheHelpLink) {
    QWidget& form = program.Main();
    // The walk below presses Tab from wherever the focus is, so it must first rest on the close
    // button. Focus arrives through the event loop, hence the wait.
    ASSERT_TRUE(WaitUntil(
        [&] { return Child<app::windows::PictureButton>(form, "btnClose")->hasFocus(); }));
    // Each shown control of the order, enabled as the form and its commands have it: only the
    // install button, whose command has no handler, is disabled, and it takes no focus.
    const std::vector<std::pair<QWidget*, bool>> expected = {
        {Child<QLineEdit>(form, "SucheVolltext"), true},
        {Child<QLineEdit>(form, "SucheKundgabe"), true},
        {Child<app::windows::PictureButton>(form, "btnInstallAcrobat"), true},
        {Child<app::windows::PictureButton>(form, "btnInstallSoftware"), false},
        {Child<app::windows::PictureButton>(form, "TntBitBtn2"), true},
        {Child<app::windows::PictureButton>(form, "TntBitBtn3"), true},
        {Child<app::windows::PictureButton>(form, "TntBitBtn4"), true},
        {Child<app::windows::PictureButton>(form, "btnOrderForm"), true},
        {Child<app::windows::PictureButton>(form, "TntBitBtn5"), true},
        {Child<app::windows::PictureButton>(form, "btnThemeBooklets"), true},
        {Child<app::windows::PictureButton>(form, "TntBitBtn6"), true},
        {Child<app::windows::LinkLabel>(form, "OvcURL1"), true},
        {Child<app::windows::PictureButton>(form, "btnClose"), true},
    };
    // Thirteen rows make twelve key presses, and the last one lands on the close button again,
    // closing the circle. An extra or missing stop also makes the rows after it fail, since each
    // press goes on from the control that really has the focus.
    for (const auto& [next, enabled] : expected) {
        EXPECT_EQ(next->isEnabled(), enabled) << next->objectName().toStdString();
        // No key is pressed for a disabled control, so the next row must be reached by a single
        // Tab from the one before: from btnInstallAcrobat straight to TntBitBtn2.
        if (!enabled) {
            continue;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(WindowLayoutTest, DamagedDiscWindowMatchesItsForm) {
    app::windows::TfrmError& error = program.Error();
    EXPECT_FALSE(error.isVisible()) << "hidden at creation";
    // Shown directly by the test, not by a verification that found damage; the fixture's disc is
    // left unaltered.
    error.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&error));
    const texts::UiTexts& texts = texts::Texts();
    EXPECT_EQ(error.windowTitle(), QStringLiteral("Ovaj CD je oštećen!"));
    EXPECT_EQ(error.size(), QSize(775, 446));
    const Qt::WindowFlags flags = error.windowFlags();
    EXPECT_TRUE(flags & Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The two flags are joined into one mask, so the check fails as soon as either of them is set.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(error.palette().color(QPalette::Window), QColor(250, 239, 216));
    // The c_str() of the temporary string from Lines stays valid here because temporaries live
    // until the end of the full expression, that is, until ExpectElements has returned. Moving the
    // rows into a variable first would leave that pointer dangling.
    ExpectElements(
        error, {
                   {"Image1", {16, 48, 241, 297}, nullptr, true},
                   {"Information", {272, 48, 489, 305}, Lines(texts.txtDiscAltered).c_str(), true},
                   {"txtProblems", {16, 352, 241, 41}, texts.txtNeedReader.c_str(), true},
                   {"TntLabel1", {0, 4, 775, 36}, u"Neispravan CD", true},
                   {"btnClose", {608, 400, 153, 28}, u"Zatvoriti prozor", true},
                   {"btnPrint", {448, 400, 153, 28}, u"Isprintati formular za narudžbu", true},
                   {"btnAcrobat", {64, 400, 153, 28}, u"Instalirati Adobe Reader.", true},
               });
    QWidget& form = error;
    EXPECT_EQ(Child<QLabel>(form, "Information")->font().pixelSize(), 16);
    EXPECT_TRUE(Child<QLabel>(form, "Information")->font().bold());
    EXPECT_TRUE(Child<QLabel>(form, "Information")->wordWrap());
    EXPECT_EQ(Child<QLabel>(form, "TntLabel1")->font().pixelSize(), 32);
    EXPECT_TRUE(Child<QLabel>(form, "TntLabel1")->alignment() & Qt::AlignHCenter);
    // The expected text in the table went through LabelText itself, so a carriage return left in
    // by it would match there unnoticed; this check looks at the shown text alone.
    EXPECT_FALSE(Child<QLabel>(form, "Information")->text().contains(QChar(u'\r')));
    // The chain runs from right to left on the screen: close at x 608, print at 448, Acrobat at
    // 64. nextInFocusChain gives the direct neighbour, whether or not it can take the focus, so no
    // other widget may stand between them.
    EXPECT_EQ(Child<app::windows::PictureButton>(form, "btnClose")->nextInFocusChain(),
              Child<app::windows::PictureButton>(form, "btnPrint"));
    EXPECT_EQ(Child<app::windows::PictureButton>(form, "btnPrint")->nextInFocusChain(),
              Child<app::windows::PictureButton>(form, "btnAcrobat"));
    SaveScreenshot(error, "frmError");
}

// At the forms' sizes, in whatever style the platform draws (Windows' own look leaves less room
// inside a button's frame than the others), each picture button shows its picture beside its
// caption, but for one whose caption alone fills the button.
TEST_F(WindowLayoutTest, PictureButtonsShowTheirPicturesBesideTheirCaptions) {
    using app::windows::PictureButton;
    // picture is whether the button should have room for its picture, not whether it has one.
    struct Case {
        QWidget* window;
        const char* button;
        bool picture;
    };
    const Case cases[] = {
        {&program.Main(), "btnInstallAcrobat", true}, {&program.Main(), "btnOrderForm", true},
        {&program.Main(), "TntBitBtn5", true},        {&program.Main(), "btnThemeBooklets", true},
        {&program.Main(), "TntBitBtn2", true},  // 70 x 22, "Traženje"
        {&program.Main(), "TntBitBtn3", true},        {&program.Main(), "TntBitBtn4", true},
        {&program.Error(), "btnAcrobat", true},       {&program.Error(), "btnClose", true},
        {&program.Error(), "btnPrint", false},  // "Isprintati formular za narudžbu"
    };
    // A proxy style wraps the one that does the drawing, so it is unwrapped to let the log name
    // the look under which the results below were obtained.
    const QStyle* style = program.Main().style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) {
        style = proxy->baseStyle();
    }
    std::cout << "style " << style->name().toStdString() << "\n";
    // This test does not show the damaged-disc window, so the answer for its three buttons must be
    // right without their window having been on the screen.
    for (const Case& c : cases) {
        const auto* button = Child<PictureButton>(*c.window, c.button);
        ASSERT_NE(button, nullptr);
        // Checked for btnPrint as well: its icon is set, so a false from ShowsPicture there means
        // that the caption left no room, not that the picture is missing.
        EXPECT_FALSE(button->icon().isNull()) << c.button;
        EXPECT_EQ(button->ShowsPicture(), c.picture)
            << c.button << " " << button->width() << " x " << button->height();
    }
}

TEST_F(WindowLayoutTest, ProgressWindowStandsAboveTheWorkAreaBottom) {
    app::windows::TfrmStatusDialog& status = program.Status();
    // Nothing here waits on the event loop first. Adding such a wait would let the verification
    // hand over its progress and, at its end, hide this window.
    EXPECT_TRUE(status.isVisible()) << "shown at creation";
    EXPECT_EQ(status.size(), QSize(316, 65));
    const Qt::WindowFlags flags = status.windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // 192 of 255 is about 0.753; the tolerance takes up rounding on the way to the window and
    // back.
    EXPECT_NEAR(status.windowOpacity(), 192.0 / 255.0, 0.01);
    EXPECT_EQ(status.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(status.windowTitle(), QStringLiteral("Provjeri CD"));
    // The system's work area where it tells one (Windows, in its pixels), else the toolkit's.
    QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    if (const auto system = platform::SystemWorkArea()) {
        work = app::windows::FromSystemPixels(
                   QRect(system->left, system->top, system->width, system->height))
                   .area;
    }
    // The place is 16 above the area's lower edge: with a work area down to 738 the top is 738 -
    // 65 - 16 = 657. The edge is y + height, because QRect::bottom() gives one less.
    EXPECT_EQ(status.pos(), QPoint(16, work.y() + work.height() - 65 - 16));
    ExpectElements(status, {
                               {"Hinweis", {10, 10, 300, 33}, nullptr, true},
                               {"Fortschritt", {10, 50, 300, 8}, nullptr, true},
                           });

    // 105 is the last value a full verification reports, and the bar must stop at 100. The later
    // call with 55 goes backwards, which is allowed, and gives the screenshot a partly filled bar.
    status.ShowStatus(texts::Texts().txtStatusCheck, 105);
    EXPECT_EQ(status.Fortschritt(), 100);
    EXPECT_EQ(status.Hinweis(), QStringLiteral("Provjeri instalaciju..."));
    status.ShowStatus(texts::Texts().txtStatusDecrypt, 55);
    SaveScreenshot(status, "frmStatusDialog");
}

TEST(ProgressWindowPlace, FollowsTheWorkAreaAndStaysOnItsScreen) {
    using app::windows::TfrmStatusDialog;
    // workArea and screen are the input, both in the toolkit's coordinates, and place is the
    // window's expected top-left corner. An empty workArea stands for a system that tells none.
    struct Case {
        std::optional<QRect> workArea;
        QRect screen;
        QPoint place;
    };
    const QRect screen(0, 0, 1024, 768);
    const Case cases[] = {
        {QRect(0, 0, 1024, 738), screen, QPoint(16, 657)},   // task bar at the bottom
        {QRect(60, 0, 964, 768), screen, QPoint(16, 687)},   // task bar on the left: still 16
        {QRect(0, 30, 1024, 738), screen, QPoint(16, 687)},  // task bar at the top
        {std::nullopt, screen, QPoint(50, 50)},              // no work area
        // 1366 x 768 with a 40-pixel task bar at 150 %: 911 x 512 in the windows' pixels
        {QRect(0, 0, 911, 485), QRect(0, 0, 911, 512), QPoint(16, 404)},
        // a screen right of another keeps its corner; left 16 is measured from its edge
        {QRect(1366, 0, 1280, 984), QRect(1366, 0, 1280, 1024), QPoint(1382, 903)},
        // a screen too small for the window: its top-left corner stays on it
        {QRect(0, 0, 300, 60), QRect(0, 0, 300, 60), QPoint(0, 0)},
        // a work area whose bottom lies below the screen's: moved up onto it
        {QRect(0, 0, 800, 700), QRect(0, 0, 800, 600), QPoint(16, 535)},
    };
    // The window is 316 x 65. The last row would give 700 - 65 - 16 = 619, but the screen allows
    // only 600 - 65 = 535. On the 300 x 60 screen both limits turn negative, and the corner at 0,
    // 0 wins over keeping the far edges on the screen.
    for (const Case& c : cases) {
        // The message tells the rows apart by the height of their work area, with 0 for the row
        // that has none.
        EXPECT_EQ(TfrmStatusDialog::PlaceFor(c.workArea, c.screen), c.place)
            << (c.workArea ? c.workArea->height() : 0);
    }
}

TEST(SystemPixels, BecomeTheToolkitsCoordinatesOfTheScreenThatHoldsThem) {
    using app::windows::AreaOnScreen;
    using app::windows::FromSystemPixels;
    using app::windows::ScaledScreen;
    // system is in the system's own pixels, while the screens and the expected area are in the
    // toolkit's coordinates. expected also names the screen chosen, by its geometry.
    struct Case {
        const char* what;
        std::vector<ScaledScreen> screens;
        QRect system;
        AreaOnScreen expected;
    };
    // 911 is already rounded, from 1366 / 1.5 = 910.67. Multiplied back it gives 1366.5 pixels, so
    // a system x of 1366 touches this screen as well as one that starts at 1366; the rows for the
    // second screen require that the second one is picked.
    const ScaledScreen laptop150{QRect(0, 0, 911, 512), 1.5};  // 1366 x 768
    const ScaledScreen laptop125{QRect(0, 0, 1093, 614), 1.25};
    const ScaledScreen big200{QRect(0, 0, 960, 540), 2.0};  // 1920 x 1080
    const ScaledScreen right100{QRect(1366, 0, 1280, 1024), 1.0};
    // The screen's corner stays at 1366 although its size is divided by 1.5. Only sizes and
    // distances from that corner are scaled, so 1920 x 1032 at 1366 becomes 1280 x 688 still at
    // 1366.
    const ScaledScreen right150{QRect(1366, 0, 1280, 720), 1.5};  // 1920 x 1080
    const Case cases[] = {
        {"100 %",
         {{QRect(0, 0, 1024, 768), 1.0}},
         QRect(0, 0, 1024, 738),
         {QRect(0, 0, 1024, 738), QRect(0, 0, 1024, 768)}},
        {"150 %, task bar of 40",
         {laptop150},
         QRect(0, 0, 1366, 728),
         {QRect(0, 0, 911, 485), laptop150.geometry}},
        {"125 %, task bar of 40",
         {laptop125},
         QRect(0, 0, 1366, 728),
         {QRect(0, 0, 1093, 582), laptop125.geometry}},
        {"200 %, task bar on the left",
         {big200},
         QRect(96, 0, 1824, 1080),
         {QRect(48, 0, 912, 540), big200.geometry}},
        {"the second screen, at 100 %",
         {laptop150, right100},
         QRect(1366, 0, 1280, 984),
         {QRect(1366, 0, 1280, 984), right100.geometry}},
        {"the second screen, at 150 %",
         {laptop150, right150},
         QRect(1366, 0, 1920, 1032),
         {QRect(1366, 0, 1280, 688), right150.geometry}},
        {"the first of two",
         {laptop150, right150},
         QRect(0, 0, 1366, 728),
         {QRect(0, 0, 911, 485), laptop150.geometry}},
        {"beside every screen: the nearest",
         {laptop150, right100},
         QRect(3000, 0, 100, 100),
         {QRect(3000, 0, 100, 100), right100.geometry}},
    };
    // Results are rounded to the nearest whole number: 728 / 1.5 = 485.33 gives 485, and 1366 /
    // 1.25 = 1092.8 gives 1093. An area beside every screen is converted by the nearest one but
    // not moved onto it, so x stays 3000.
    for (const Case& c : cases) {
        const AreaOnScreen converted = FromSystemPixels(c.system, c.screens);
        EXPECT_EQ(converted.area, c.expected.area) << c.what;
        EXPECT_EQ(converted.screen, c.expected.screen) << c.what;
    }
}

TEST(WindowFonts, ResolveToFacesWithTheCroatianLetters) {
    // faces lists the family itself and, where one is accepted, a substitute; Tahoma has none, so
    // it must be found under its own name.
    struct Case {
        const char* family;
        QStringList faces;  // what the family may resolve to
    };
    const Case cases[] = {
        {"Arial", {"Arial", "Liberation Sans"}},
        {"Times New Roman", {"Times New Roman", "Liberation Serif"}},
        {"Tahoma", {"Tahoma"}},
        {"MS Sans Serif", {"MS Sans Serif", "Liberation Sans"}},
    };
    const QString croatian = QStringLiteral("čćđšžČĆĐŠŽ");
    for (const Case& c : cases) {
        const QFont font = app::windows::WindowFont(QString::fromUtf8(c.family), 11);
        // QFontInfo tells the face really in use, whereas the font itself would only repeat the
        // requested family.
        EXPECT_TRUE(c.faces.contains(QFontInfo(font).family()))
            << c.family << " -> " << QFontInfo(font).family().toStdString();
        const QFontMetrics metrics(font);
        // Each of the ten letters is a single UTF-16 unit, so going through the string by QChar
        // tests whole letters.
        for (const QChar letter : croatian) {
            EXPECT_TRUE(metrics.inFont(letter)) << c.family << " lacks a letter";
        }
    }
}

TEST(TextDialog, ShowsTextAndButtonWhole_CaptionThroughTheCodePage) {
    // The line break is LF followed by CR, and the dialog must show it as one LF. The emoji is a
    // proper surrogate pair and has to survive whole.
    const std::u16string text = u"Objava broj 12 ne postoji.\n\rΩμέγα 😀 čćđšž";
    const std::u16string caption = u"Greška \xD800 ✓";
    QString shownTitle, shownText, shownButton;
    QRect shownPlace;
    // Set up before the dialog opens, because ShowTextDialog returns only once the dialog is
    // closed. The callback therefore copies what it sees into the locals above and ends the dialog
    // itself; the checks follow after the return.
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<app::windows::TfrmErrorDialogUnicode*>(modal);
        ASSERT_NE(dialog, nullptr);
        shownTitle = dialog->windowTitle();
        shownText = dialog->Text();
        shownButton = dialog->ButtonText();
        shownPlace = dialog->geometry();
        SaveScreenshot(*dialog, "frmErrorDialogUnicode");
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    });
    app::windows::ShowTextDialog(text, caption, u"Zatvori ✓");
    EXPECT_EQ(shownTitle, QStringLiteral("Greška ? ✓")) << "a lone surrogate is lost";
    EXPECT_EQ(shownText, QString::fromStdU16String(u"Objava broj 12 ne postoji.\nΩμέγα 😀 čćđšž"));
    EXPECT_EQ(shownButton, QStringLiteral("Zatvori ✓"));
    EXPECT_EQ(shownPlace.size(), QSize(361, 135));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Only the horizontal centre is checked, with 2 pixels of slack for the halving of odd widths
    // such as 361.
    EXPECT_NEAR(shownPlace.center().x(), screen.center().x(), 2);

    // The locals still hold the first dialog's values, which differ from those expected below, so
    // the checks pass only if this second callback has run.
    WhenModal([&](QWidget* modal) {
        shownTitle = modal->windowTitle();
        shownButton = modal->findChild<QPushButton*>("btnClose")->text();
        modal->close();  // the close box ends it as well
    });
    // Only the text is passed, so the caption and the button's text checked below are the ones
    // ShowErrorText supplies.
    app::windows::ShowErrorText(u"x");
    EXPECT_EQ(shownTitle, QStringLiteral("Došlo je do greške."));
    EXPECT_EQ(shownButton, QStringLiteral("OK"));
}

}  // namespace
}  // namespace tests
