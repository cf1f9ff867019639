#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/windows/results/ResultWindows.h"
#include "search/SearchOutcome.h"

namespace Ui {
class TfrmMain;
}

namespace app {
class ProgramRun;
struct singleBook;
}  // namespace app

class QAction;
class QLineEdit;

namespace app::windows {

class StatusHandOver;
class TfrmError;

// A booklet's menu entry: its number, a blank and its title, through the system code page (the
// menu items take 8-bit text), shown as it stands ("&" too) and cut to a width that keeps the
// menu on the screen.
QString BookletItemCaption(const app::singleBook& booklet, const QFont& menuFont);

// The main window: the picture, the document commands, the three search fields, the theme
// booklet menu and the poll that shows the damaged-disc window.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    // Creating the window runs FormCreate, which starts the verification reporting to `status`.
    TfrmMain(app::ProgramRun& run, StatusHandOver& status, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The damaged-disc window that the poll shows, made when first asked for.
    void SetErrorWindow(std::function<TfrmError&()> window) { frmError_ = std::move(window); }

    // The window's flags as its handlers left them. (Its timer, menus and commands are its
    // children under their own names.)
    struct Flags {
        bool BookletMenuFilled;
        bool SearchFieldSelected;
        bool SelectOnNextClick;
    };
    Flags CurrentFlags() const {
        return {BookletMenuFilled, SearchFieldSelected, SelectOnNextClick};
    }

public slots:
    void cmdInstallAcrobatExecute();
    void cmdContentExecute();
    void cmdIntroductionExecute();
    void cmdOrderFormExecute();
    void cmdThemeBookletsMenuExecute();
    void cmdThemesOverviewExecute();
    void cmdCloseExecute();
    void cmdSearchThemesExecute();
    void cmdSearchFulltextExecute();
    void cmdSearchRevelationExecute();
    void cmdPrintRevelationExecute();
    void cmdAllProclamationsExecute();
    void OvcURL1Click();
    void BookletItemClick(QAction* item);
    void Timer1Timer();
    void FormActivate();

    // Published handlers that nothing names.
    void SucheKundgabeEXEClick();
    void InstallCDClick();
    void ToolbarButton972Click();
    void ToolbarButton973Click();
    void HTMLVerzeichnisderThemenhefte1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void SetUpCommands();
    void SetUpSearchFields();
    void SetUpBookletMenu();
    void SetUpAccessibility();

    void OnSuchfeldEnter(QLineEdit* field);
    void OnSuchfeldClick(QLineEdit* field);
    void OnSuchfeldExit(QLineEdit* field);
    // Enter in a field runs its command; other keys are the field's own.
    void SucheThemenKeyPress(char16_t key);
    void SucheVolltextKeyPress(char16_t key);
    void SucheKundgabeKeyPress(char16_t key);
    // Their one body: Enter selects the field's text and runs its command.
    void SearchFieldKeyPress(QLineEdit* field, QAction& command, char16_t key);

    // What a search shows: its message, or its result window owned by this window (nothing when
    // the search data could not be loaded, which has been reported).
    using ShowResults = void (*)(QWidget* owner, const std::u16string& queryAsTyped,
                                 const search::SearchOutcome& outcome,
                                 const ResultWindowContext& context);
    void ShowOutcome(const std::u16string& queryAsTyped, const search::SearchOutcome& outcome,
                     ShowResults showResults);
    // What the result windows use of the run: its search data, disc, launcher and printing.
    ResultWindowContext ResultContext();

    std::unique_ptr<Ui::TfrmMain> ui_;
    app::ProgramRun& run_;
    StatusHandOver& status_;
    std::function<TfrmError&()> frmError_;
    QTimer timer1_;

    bool BookletMenuFilled = false;
    bool SearchFieldSelected = false;
    bool SelectOnNextClick = false;
};

}  // namespace app::windows
