/*
 * Builds the frameless main window, connects its commands and starts the disc's verification as
 * the last step of construction. Buttons and the Enter key in a search field trigger the same
 * command actions, whose handlers run a search or ask the run's launcher to open a disc file. A
 * timer polls the run for a failed verification and then brings up the error window. The first
 * activation fills the booklet menu. Two flags shared by the search fields decide when entering or
 * clicking one selects its whole text. Closing the window cleans up and ends the program.
 */
#include "app/windows/frmMain.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "app/core/ProgramRun.h"
#include "app/windows/StatusHandOver.h"
#include "app/windows/errors/DefaultErrorReport.h"
#include "app/windows/frmError.h"
#include "app/windows/look/Accessibility.h"
#include "app/windows/look/Appearance.h"
#include "app/windows/look/QtText.h"
#include "app/windows/look/WindowManagerHints.h"
#include "app/windows/look/WindowPlacement.h"
#include "platform/CodePage.h"
#include "platform/DiscLayout.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"
#include "texts/UiTexts.h"
#include "ui_frmMain.h"

namespace app::windows {
namespace {

// A booklet entry wider than this is cut: the menu stays on the screen whatever the title.
constexpr int kWidestMenuEntry = 560;

// Whether a field's focus change is the user entering or leaving it. The focus that a field
// keeps while another window (a dialog, a menu, the desktop's) is active comes and goes with
// that window: the field is not entered or left.
bool EntersOrLeaves(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace

// The order matters: setupUi creates the controls that every later step uses, the commands are
// bound before some buttons are hidden, and FormCreate comes last because it starts the
// verification. The run and the status hand-over are kept by reference, so both must outlive the
// window.
TfrmMain::TfrmMain(app::ProgramRun& run, StatusHandOver& status, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ui_(new Ui::TfrmMain),
      run_(run),
      status_(status) {
    // The window's font first: its fields lay out their text as they are made.
    SetWindowFont(this, QStringLiteral("Arial"), 11);
    ui_->setupUi(this);
    ShowLabelsAsPlainText(this);
    setFixedSize(579, 433);
    setWindowIcon(ApplicationIcon());
    // No frame and no border icons: nothing to offer the window manager.
    AskForNoWindowFunctions(this);
    SetBackground(this, Qt::white);
    SetBackground(ui_->Panel1, Qt::white);
    SetWindowFont(ui_->TntLabel1, QStringLiteral("Arial"), 27, true, true);
    SetWindowFont(ui_->OvcURL1, QStringLiteral("MS Sans Serif"), 11, false, true);
    QPalette link = ui_->OvcURL1->palette();
    link.setColor(QPalette::WindowText, kNavy);
    ui_->OvcURL1->setPalette(link);
    ui_->Image1->setPixmap(Picture(QStringLiteral("Image1Main")));
    // These labels size themselves to their text: never narrower than it. (The link's face has
    // bitmaps only; where a vector face takes its place, at device-pixel ratio 2, it is a pixel
    // wider.)
    for (QLabel* label : {ui_->Label3, ui_->Label5, ui_->Label6, ui_->TntLabel1, ui_->TntLabel2,
                          static_cast<QLabel*>(ui_->OvcURL1)}) {
        // The larger of the form's width and the text's wish wins: a label 100 wide whose text
        // needs 103 becomes 103, while one that needs 90 stays at 100. The height is left alone.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }

    SetUpCommands();
    // Hidden in this edition (after the commands, which would enable their buttons).
    ui_->Label5->hide();
    ui_->btnContent->hide();
    ui_->SucheThemen->hide();
    ui_->SucheThemen->setEnabled(false);
    ui_->TntBitBtn1->hide();
    ui_->TntBitBtn1->setEnabled(false);
    SetUpSearchFields();
    SetUpBookletMenu();
    SetUpAccessibility();
    connect(ui_->OvcURL1, &LinkLabel::clicked, this,
            [this] { ReportErrors(this, [this] { OvcURL1Click(); }); });

    timer1_.setParent(this);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    // The verification's result is polled every 50 ms, so a failed disc is noticed within about a
    // twentieth of a second while the message loop runs.
    timer1_.setInterval(50);
    connect(&timer1_, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    timer1_.start();

    // Centred on the screen (no frame: the outer size is the window's).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(CentredWhole(size(), screen->geometry()));
    }
    ui_->btnClose->setFocus();

    FormCreate();
}

TfrmMain::~TfrmMain() = default;

// Joins number and title with a space, so number "12" and title "Abc" give "12 Abc". The number
// arrives in the system code page and is converted first; the joined text then goes through the
// code page as menu items do. The menu's own font is needed to measure where a long caption must
// be cut.
QString BookletItemCaption(const app::singleBook& booklet, const QFont& menuFont) {
    const std::u16string caption =
        platform::FromSystemCodePage(booklet.Number) + u" " + booklet.Title;
    return MenuCaption(CodePageText(caption), QFontMetrics(menuFont), kWidestMenuEntry);
}

void TfrmMain::SetUpCommands() {
    // The form gives each command its caption and image; here they get their handlers and
    // buttons.
    SetCommandImages(this);
    using Handler = void (TfrmMain::*)();
    // One row ties an action to its handler and its button. A null button means that no button of
    // this window is bound here, as with cmdIntroduction.
    struct Command {
        QAction* action;
        Handler handler;  // null: none, so the command is disabled
        PictureButton* button;
    };
    const Command commands[] = {
        {ui_->cmdInstallAcrobat, &TfrmMain::cmdInstallAcrobatExecute, ui_->btnInstallAcrobat},
        {ui_->cmdInstallSoftware, nullptr, ui_->btnInstallSoftware},
        {ui_->cmdContent, &TfrmMain::cmdContentExecute, ui_->btnContent},
        {ui_->cmdIntroduction, &TfrmMain::cmdIntroductionExecute, nullptr},
        {ui_->cmdOrderForm, &TfrmMain::cmdOrderFormExecute, ui_->btnOrderForm},
        {ui_->cmdThemeBookletsMenu, &TfrmMain::cmdThemeBookletsMenuExecute, ui_->btnThemeBooklets},
        {ui_->cmdThemesOverview, &TfrmMain::cmdThemesOverviewExecute, ui_->TntBitBtn5},
        {ui_->cmdClose, &TfrmMain::cmdCloseExecute, ui_->btnClose},
        {ui_->cmdSearchThemes, &TfrmMain::cmdSearchThemesExecute, ui_->TntBitBtn1},
        {ui_->cmdSearchFulltext, &TfrmMain::cmdSearchFulltextExecute, ui_->TntBitBtn2},
        {ui_->cmdSearchRevelation, &TfrmMain::cmdSearchRevelationExecute, ui_->TntBitBtn3},
        {ui_->cmdPrintRevelation, &TfrmMain::cmdPrintRevelationExecute, ui_->TntBitBtn4},
        {ui_->cmdAllProclamations, &TfrmMain::cmdAllProclamationsExecute, ui_->TntBitBtn6},
    };
    for (const Command& command : commands) {
        if (command.handler != nullptr) {
            // The handler is captured by value because the table is local and gone when the action
            // fires. ReportErrors wraps the call here, so the handlers themselves may throw.
            connect(command.action, &QAction::triggered, this, [this, handler = command.handler] {
                ReportErrors(this, [this, handler] { (this->*handler)(); });
            });
        } else {
            command.action->setEnabled(false);
        }
        if (command.button != nullptr) {
            // The button takes its state and its click from the action, so a command without a
            // handler also leaves its button disabled.
            command.button->setDefaultAction(command.action);
        }
    }
    for (PictureButton* button :
         {ui_->btnInstallAcrobat, ui_->btnInstallSoftware, ui_->btnOrderForm, ui_->TntBitBtn6,
          ui_->TntBitBtn5, ui_->btnThemeBooklets}) {
        button->setMargin(5);
    }
}

void TfrmMain::SetUpSearchFields() {
    for (QLineEdit* field : {ui_->SucheThemen, ui_->SucheVolltext, ui_->SucheKundgabe}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, kScrollBar);
        field->setPalette(palette);
        // Focus changes, clicks and keys of these fields pass through eventFilter first; a field
        // left out of this list would get neither the select-all behaviour nor a search on Enter.
        field->installEventFilter(this);
    }
}

void TfrmMain::SetUpAccessibility() {
    NameByLabel(ui_->Label5, ui_->SucheThemen);
    NameByLabel(ui_->Label6, ui_->SucheVolltext);
    NameByLabel(ui_->Label3, ui_->SucheKundgabe);
    // Two buttons read "Traženje": each says what it searches.
    ui_->TntBitBtn1->setAccessibleDescription(ui_->Label5->text());
    ui_->TntBitBtn2->setAccessibleDescription(ui_->Label6->text());
    // Searching and printing a revelation both work on SucheKundgabe, so the two buttons share
    // that field's label.
    ui_->TntBitBtn3->setAccessibleDescription(ui_->Label3->text());
    ui_->TntBitBtn4->setAccessibleDescription(ui_->Label3->text());
    DescribePicture(ui_->Image1,
                    QStringLiteral("Zora nad brežuljcima i otvorena knjiga u svjetlu"));
}

void TfrmMain::SetUpBookletMenu() {
    // Its second sub-menu stays hidden in this edition.
    ui_->mnuBoekjes2->menuAction()->setVisible(false);
}

void TfrmMain::FormCreate() {
    // Each step on its own: a failing one is reported and the rest still run, so that a disc
    // without its archive or a user without a temporary directory is still verified.
    BookletMenuFilled = false;
    ReportErrors(this, [this] { run_.SetArchiveBaseDirectory(); });
    ReportErrors(this, [this] { run_.OpenArchive(); });
    ReportErrors(this, [this] {
        if (!run_.Disc().FileExists(platform::disc::kSetup)) {
            // Without the setup program its button goes, and the Reader button moves up or down
            // into that row so that no gap is left. The move is harmless if the next check hides
            // the Reader button too.
            ui_->btnInstallAcrobat->move(ui_->btnInstallAcrobat->x(), ui_->btnInstallSoftware->y());
            ui_->btnInstallSoftware->hide();
        }
        if (!run_.Disc().FileExists(platform::disc::kReaderInstaller)) {
            ui_->btnInstallAcrobat->hide();
        }
    });
    ui_->SucheKundgabe->selectAll();
    // Cleared after the selection above, so the first entry into a field still counts as a fresh
    // one and selects its text.
    SearchFieldSelected = false;
    ReportErrors(this, [this] {
        // The hand-over must know the stop token before the thread starts: the thread may call it
        // at once, and a shutdown can only release a waiting call through that token. If the
        // creation throws, the start is skipped with it.
        status_.WatchStop(run_.CreateVerification(status_));
        run_.StartVerification();
    });
}

void TfrmMain::FormClose() {
    run_.CleanUpAtClose();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // An error in the clean-up is reported, and the window still closes and the program still
    // ends.
    ReportErrors(this, [this] { FormClose(); });
    event->accept();
    // Closing the main window ends the application.
    run_.Application().Terminate();
}

void TfrmMain::changeEvent(QEvent* event) {
    // Losing the activation raises the same event; the second test lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ReportErrors(this, [this] { FormActivate(); });
    }
    QWidget::changeEvent(event);
}

// Fills the booklet menu on the first activation only; the flag keeps later activations from
// adding the entries again. An empty list sets the flag too.
void TfrmMain::FormActivate() {
    if (!BookletMenuFilled) {
        int i = 1;
        for (const app::singleBook& booklet : run_.Booklets()) {
            // Counting starts at 1: entries 1 to 25 go into the first sub-menu, entry 26 and later
            // ones into the second.
            QMenu* parentItem = i <= 25 ? ui_->mnuBoekjes1 : ui_->mnuBoekjes2;
            QAction* item = parentItem->addAction(BookletItemCaption(booklet, parentItem->font()));
            item->setData(i);
            connect(item, &QAction::triggered, this,
                    [this, item] { ReportErrors(this, [this, item] { BookletItemClick(item); }); });
            ++i;
        }
    }
    BookletMenuFilled = true;
}

void TfrmMain::Timer1Timer() {
    if (run_.DiscInvalid()) {
        // Stopped before the window is shown, so it comes up once; otherwise the next tick would
        // bring it back after the user had closed it.
        timer1_.stop();
        if (frmError_) {
            frmError_().ShowActive();
        }
    }
}

// Watches the search fields without consuming anything: it returns false for their events, so each
// field still does its own handling afterwards. Objects that are not line edits go to the base
// class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::FocusIn:
            if (EntersOrLeaves(*static_cast<QFocusEvent*>(event))) {
                OnSuchfeldEnter(field);
            }
            break;
        case QEvent::FocusOut:
            if (EntersOrLeaves(*static_cast<QFocusEvent*>(event))) {
                OnSuchfeldExit(field);
            }
            break;
        case QEvent::MouseButtonRelease:
            // After the field's own press handling, which placed the caret.
            OnSuchfeldClick(field);
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The main Return key and the keypad's Enter are treated alike, and both are passed on
            // as a carriage return. The last branch stands for SucheKundgabe, the only other field
            // with this filter.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                const char16_t cr = u'\r';
                if (field == ui_->SucheThemen) {
                    SucheThemenKeyPress(cr);
                } else if (field == ui_->SucheVolltext) {
                    SucheVolltextKeyPress(cr);
                } else {
                    SucheKundgabeKeyPress(cr);
                }
            }
            break;
        }
        default:
            break;
    }
    return false;
}

// Selects the whole text when a field is entered and arms one more selection for the click. With
// the mouse, the focus comes first, then the press places the caret and drops the selection, and
// the release lets OnSuchfeldClick select again.
void TfrmMain::OnSuchfeldEnter(QLineEdit* field) {
    if (!SearchFieldSelected) {
        field->selectAll();
        SearchFieldSelected = true;
        SelectOnNextClick = true;
    }
}

void TfrmMain::OnSuchfeldClick(QLineEdit* field) {
    // Only the first click after an entry selects everything. The flag is then cleared, so a
    // second click leaves the caret where the user put it and part of the text can be edited.
    if (SelectOnNextClick) {
        field->selectAll();
        SearchFieldSelected = true;
        SelectOnNextClick = false;
    }
}

void TfrmMain::OnSuchfeldExit(QLineEdit*) {
    // Lets the next field, or this one when entered again, select its text anew.
    SearchFieldSelected = false;
}

void TfrmMain::SucheThemenKeyPress(char16_t key) {
    SearchFieldKeyPress(ui_->SucheThemen, *ui_->cmdSearchThemes, key);
}

void TfrmMain::SucheVolltextKeyPress(char16_t key) {
    SearchFieldKeyPress(ui_->SucheVolltext, *ui_->cmdSearchFulltext, key);
}

void TfrmMain::SucheKundgabeKeyPress(char16_t key) {
    SearchFieldKeyPress(ui_->SucheKundgabe, *ui_->cmdSearchRevelation, key);
}

void TfrmMain::SearchFieldKeyPress(QLineEdit* field, QAction& command, char16_t key) {
    if (key == u'\r') {
        // Selected before the command runs, because a search may open a modal window and return
        // only after it closes; the next typing then replaces the old query. Triggering the action
        // takes the same path as its button, and a disabled action does nothing.
        field->selectAll();
        command.trigger();
    }
}

void TfrmMain::cmdInstallAcrobatExecute() {
    run_.Launcher().OpenDiscDocument(platform::disc::kReaderInstaller);
}

void TfrmMain::cmdContentExecute() {
    run_.Launcher().OpenDiscDocument(platform::disc::kUntranslatedDocument);
}

void TfrmMain::cmdIntroductionExecute() {
    run_.Launcher().OpenDiscDocument(platform::disc::kIntroduction);
}

void TfrmMain::cmdOrderFormExecute() {
    run_.Launcher().OpenDiscDocument(platform::disc::kOrderForm);
}

void TfrmMain::cmdThemeBookletsMenuExecute() {
    // Near the button's lower left corner; the button's place is Panel1's, which starts at the
    // window's top-left corner.
    const QWidget* button = ui_->btnThemeBooklets;
    // With the window at (100, 100) and a button at (20, 300) that is 40 high, the menu opens at
    // (128, 438): 8 in from the left edge and 2 above the lower one. popup() returns at once; the
    // choice arrives later through the entry's own signal.
    ui_->ThemeBookletPopup->popup(
        QPoint(x() + button->x() + 8, y() + button->y() + button->height() - 2));
}

void TfrmMain::cmdThemesOverviewExecute() {
    run_.Launcher().OpenDiscDocument(platform::disc::kThemesOverview);
}

void TfrmMain::cmdCloseExecute() {
    // Goes through closeEvent, so the button gets the same clean-up and program end as any other
    // way of closing the window.
    close();
}

void TfrmMain::cmdSearchThemesExecute() {
    // Read once, so that the search and the caption data of the result window work on the same
    // text.
    const std::u16string query = ToU16String(ui_->SucheThemen->text());
    ShowOutcome(query, search::RunThemeSearch(run_.Search(), query), &ShowThemeResults);
}

void TfrmMain::cmdSearchFulltextExecute() {
    const std::u16string query = ToU16String(ui_->SucheVolltext->text());
    ShowOutcome(query, search::RunFulltextSearch(run_.Search(), query), &ShowFulltextResults);
}

// A message outcome goes to the error dialog and a results outcome to the window function passed
// in; any other kind shows nothing. The outcome is only borrowed, which is enough because the
// result windows are modal and gone when the call returns.
void TfrmMain::ShowOutcome(const std::u16string& queryAsTyped, const search::SearchOutcome& outcome,
                           ShowResults showResults) {
    if (outcome.kind == search::SearchOutcome::Kind::Message) {
        run_.Messages().ShowErrorText(outcome.message);
    } else if (outcome.kind == search::SearchOutcome::Kind::Results) {
        showResults(this, queryAsTyped, outcome, ResultContext());
    }
}

ResultWindowContext TfrmMain::ResultContext() {
    return {run_.Search(), run_.Disc(), run_.Launcher(),
            [this](std::u16string_view number) { run_.PrintRevelation(number); }};
}

void TfrmMain::cmdSearchRevelationExecute() {
    run_.LookUpRevelation(ToU16String(ui_->SucheKundgabe->text()));
}

void TfrmMain::cmdPrintRevelationExecute() {
    run_.PrintRevelation(ToU16String(ui_->SucheKundgabe->text()));
}

void TfrmMain::cmdAllProclamationsExecute() {
    run_.Launcher().OpenDiscDocument(platform::disc::kAllProclamations);
}

void TfrmMain::OvcURL1Click() {
    run_.Launcher().OpenDiscDocument(platform::disc::kHelpIndex);
}

void TfrmMain::BookletItemClick(QAction* item) {
    // On an invalid disc, choosing a booklet ends the program instead of opening the document.
    if (run_.DiscInvalid()) {
        run_.Application().Terminate();
        return;
    }
    // The entry carries its number counted from 1, as FormActivate stored it: the first entry
    // holds 1 and opens row 0. The list must therefore keep its order after the menu is filled.
    const int row = item->data().toInt() - 1;
    run_.Launcher().OpenDiscDocument(app::BookletPath(run_.Booklets().at(row)));
}

void TfrmMain::SucheKundgabeEXEClick() {
    // Unlike a booklet entry, this does nothing on an invalid disc and leaves the program running.
    if (run_.DiscInvalid()) {
        return;
    }
    cmdSearchRevelationExecute();
}

void TfrmMain::InstallCDClick() {
    // Calls the launcher directly, since cmdInstallSoftware has no handler to go through.
    run_.Launcher().OpenDiscDocument(platform::disc::kSetup);
}

void TfrmMain::ToolbarButton972Click() {
    run_.Launcher().OpenDiscDocument(platform::disc::kUntranslatedDocument);
}

void TfrmMain::ToolbarButton973Click() {
    run_.Launcher().OpenDiscDocument(platform::disc::kUntranslatedDocument);
}

void TfrmMain::HTMLVerzeichnisderThemenhefte1Click() {
    // Opens the same document as cmdThemesOverviewExecute, but without passing through the action,
    // so the action's enabled state has no say here.
    run_.Launcher().OpenDiscDocument(platform::disc::kThemesOverview);
}

}  // namespace app::windows
