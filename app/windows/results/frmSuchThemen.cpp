#include "app/windows/results/frmSuchThemen.h"

#include <QPlainTextEdit>
#include <QShowEvent>

#include "app/windows/errors/DefaultErrorReport.h"
#include "app/windows/look/Accessibility.h"
#include "app/windows/look/Appearance.h"
#include "app/windows/look/QtText.h"
#include "app/windows/look/WindowPlacement.h"
#include "app/windows/results/ResultLineCommands.h"
#include "app/windows/widgets/PictureButton.h"
#include "app/windows/widgets/ResultList.h"
#include "search/ThemeSearch.h"
#include "search/ThemeTable.h"
#include "texts/FoldedSearchTexts.h"
#include "texts/LineBreaks.h"
#include "texts/UiTexts.h"
#include "ui_frmSuchThemen.h"

namespace app::windows {

TfrmSuchThemen::TfrmSuchThemen(QWidget* owner, const ResultWindowContext& context)
    : ResultDialog(owner), ui_(std::make_unique<Ui::TfrmSuchThemen>()), context_(context) {
    ui_->setupUi(this);
    // The notice carries the query as typed: plain text, like every label.
    ShowLabelsAsPlainText(this);
    // Sizeable border with the system menu and its close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(kOuterWidth, kOuterHeight);
    setFont(WindowFont(QStringLiteral("Arial"), 11));
    ui_->txtTitle->setFont(WindowFont(QStringLiteral("Arial"), 21));
    ui_->BegriffBox->SetItemHeight(14);
    ui_->X->SetItemHeight(14);

    // The commands take their images from the main window's list, as the form names them;
    // each button shows its command and runs it.
    SetCommandImages(this);
    ui_->btnClose->setDefaultAction(ui_->cmdClose);
    ui_->btnDisplay->setDefaultAction(ui_->cmdOpen);
    ui_->btnPrint->setDefaultAction(ui_->cmdPrint);

    connect(ui_->BegriffBox, &ResultList::Chosen, ui_->cmdSync, &QAction::trigger);
    connect(ui_->X, &ResultList::DoubleClicked, ui_->cmdOpen, &QAction::trigger);
    // Enter never closes the window: in the theme list it shows the theme, in the revelation
    // list it opens the line.
    connect(ui_->BegriffBox, &ResultList::EnterPressed, ui_->cmdSync, &QAction::trigger);
    connect(ui_->X, &ResultList::EnterPressed, ui_->cmdOpen, &QAction::trigger);
    connect(ui_->cmdClose, &QAction::triggered, this, &TfrmSuchThemen::cmdCloseExecute);
    connect(ui_->cmdOpen, &QAction::triggered, this, &TfrmSuchThemen::cmdOpenExecute);
    connect(ui_->cmdPrint, &QAction::triggered, this, &TfrmSuchThemen::cmdPrintExecute);
    connect(ui_->cmdSync, &QAction::triggered, this, &TfrmSuchThemen::cmdSyncExecute);

    // The form gives the outer size, centred on the desktop; the frame is known some moments
    // after the first show.
    new OuterPlacement(this, [this] {
        CentreWithOuterSize(this, QSize(kOuterWidth, kOuterHeight), CentreOnDesktop);
    });

    FormCreate();
}

TfrmSuchThemen::~TfrmSuchThemen() = default;

ResultList* TfrmSuchThemen::BegriffBox() const {
    return ui_->BegriffBox;
}

ResultList* TfrmSuchThemen::X() const {
    return ui_->X;
}

void TfrmSuchThemen::FormCreate() {
    const texts::UiTexts& uiTexts = texts::Texts();
    // This window holds its caption as 8-bit text.
    setWindowTitle(CodePageText(uiTexts.txtSearchResultCaption));
    ui_->txtTitle->setText(ToQString(uiTexts.txtBrowseBooklets));
    ui_->txtTitle->adjustSize();
    // The buttons show their commands' captions.
    ui_->cmdClose->setText(ToQString(uiTexts.txtClose));
    ui_->cmdOpen->setText(ToQString(uiTexts.txtOpen));
    ui_->cmdPrint->setText(ToQString(uiTexts.txtPrint));
    ui_->txtDef1->setText(ToQString(uiTexts.txtBookletDescription));
    ui_->txtDef1->adjustSize();
    ui_->txtDef2->setText(ToQString(uiTexts.txtMatchingRevelation));
    ui_->txtDef2->adjustSize();
    NameByLabel(ui_->txtTitle, ui_->BegriffBox);
    NameByLabel(ui_->txtDef1, ui_->Subtitle);
    NameByLabel(ui_->txtDef2, ui_->X);
}

void TfrmSuchThemen::FillResults(const std::vector<const search::singleThema*>& themes) {
    listedThemes_.clear();
    std::vector<std::u16string> titles;
    for (const search::singleThema* theme : themes) {
        if (theme != nullptr) {
            listedThemes_.push_back(theme);
            titles.push_back(theme->Title);
        }
    }
    ui_->BegriffBox->SetLines(titles);
}

void TfrmSuchThemen::SetQueryText(const std::u16string& query) {
    queryText_ = query;
    ShowNotice(texts::FormatText(texts::Texts().txtThemesResult, Isolated(queryText_)));
}

void TfrmSuchThemen::SetFoldedQueryText(const std::u16string& query,
                                        const std::u16string& searched) {
    queryText_ = query;
    ShowNotice(
        texts::FormatText(texts::txtFoldedThemesResult, Isolated(queryText_), Isolated(searched)));
}

void TfrmSuchThemen::ShowNotice(const std::u16string& notice) {
    ui_->txtNotify->setText(ToQString(texts::WithLineBreaks(notice)));
    // The notice also tells a screen reader what the list holds.
    ui_->BegriffBox->setAccessibleDescription(ui_->txtNotify->text());
}

void TfrmSuchThemen::cmdSyncExecute() {
    ReportErrors(this, [this] {
        if (listedThemes_.empty()) {
            return;
        }
        const size_t row = static_cast<size_t>(ui_->BegriffBox->SelectedRow().value_or(0));
        const search::singleThema& theme = *listedThemes_.at(row);
        ui_->Subtitle->setPlainText(ToQString(theme.Description));
        ui_->X->Clear();
        // nullopt: rvt.od could not be loaded, and the program has been told to end.
        const std::optional<std::vector<std::u16string>> lines =
            search::ThemeRevelationLines(context_.searchData, theme);
        if (lines) {
            ui_->X->SetLines(*lines);
        }
    });
}

void TfrmSuchThemen::cmdOpenExecute() {
    OpenResultLine(this, *ui_->X, context_);
}

void TfrmSuchThemen::cmdPrintExecute() {
    PrintResultLine(this, *ui_->X, context_);
}

void TfrmSuchThemen::cmdCloseExecute() {
    // The command ends the modal loop with OK; the system menu's close ends it too.
    done(QDialog::Accepted);
}

}  // namespace app::windows
