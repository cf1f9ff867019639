#include "app/windows/results/frmSuchVolltext.h"

#include <QShowEvent>

#include "app/windows/look/Accessibility.h"
#include "app/windows/look/Appearance.h"
#include "app/windows/look/QtText.h"
#include "app/windows/look/WindowPlacement.h"
#include "app/windows/results/ResultLineCommands.h"
#include "app/windows/widgets/PictureButton.h"
#include "app/windows/widgets/ResultList.h"
#include "texts/FoldedSearchTexts.h"
#include "texts/LineBreaks.h"
#include "texts/UiTexts.h"
#include "ui_frmSuchVolltext.h"

namespace app::windows {

TfrmSuchVolltext::TfrmSuchVolltext(QWidget* owner, const ResultWindowContext& context)
    : ResultDialog(owner), ui_(std::make_unique<Ui::TfrmSuchVolltext>()), context_(context) {
    ui_->setupUi(this);
    // The notice carries the query as typed: plain text, like every label.
    ShowLabelsAsPlainText(this);
    // Dialog border: a title bar with the system menu and its close box, no resizing. Without
    // the fixed-size hint Windows gets a sizing border, which window managers take as resizable.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(339, 453);
    setFont(WindowFont(QStringLiteral("Times New Roman"), 12));
    ui_->txtTitle->setFont(WindowFont(QStringLiteral("Arial"), 21));
    ui_->BegriffBox->setFont(WindowFont(QStringLiteral("Times New Roman"), 11));
    ui_->BegriffBox->SetItemHeight(14);

    // The commands take their images from the main window's list, as the form names them;
    // each button shows its command and runs it.
    SetCommandImages(this);
    ui_->btnDisplay->setDefaultAction(ui_->cmdOpenRevelation);
    ui_->btnPrint->setDefaultAction(ui_->cmdPrintRevelation);
    ui_->btnClose->setDefaultAction(ui_->cmdClose);

    // Enter on a line opens it, as a double click does.
    connect(ui_->BegriffBox, &ResultList::DoubleClicked, this,
            &TfrmSuchVolltext::cmdOpenRevelationExecute);
    connect(ui_->BegriffBox, &ResultList::EnterPressed, this,
            &TfrmSuchVolltext::cmdOpenRevelationExecute);
    connect(ui_->cmdOpenRevelation, &QAction::triggered, this,
            &TfrmSuchVolltext::cmdOpenRevelationExecute);
    connect(ui_->cmdPrintRevelation, &QAction::triggered, this,
            &TfrmSuchVolltext::cmdPrintRevelationExecute);
    connect(ui_->cmdClose, &QAction::triggered, this, &TfrmSuchVolltext::cmdCloseExecute);

    // Centred on the screen by the outer size.
    new OuterPlacement(this, [this] { CentreOn(this, CentreOnScreen); });

    FormCreate();
}

TfrmSuchVolltext::~TfrmSuchVolltext() = default;

ResultList* TfrmSuchVolltext::BegriffBox() const {
    return ui_->BegriffBox;
}

void TfrmSuchVolltext::FormCreate() {
    const texts::UiTexts& uiTexts = texts::Texts();
    setWindowTitle(ToQString(uiTexts.txtSearchResultCaption));
    ui_->txtTitle->setText(ToQString(uiTexts.txtFulltextCaption));
    ui_->txtTitle->adjustSize();
    NameByLabel(ui_->txtTitle, ui_->BegriffBox);
    // The buttons show their commands' captions.
    ui_->cmdOpenRevelation->setText(ToQString(uiTexts.txtOpen));
    ui_->cmdPrintRevelation->setText(ToQString(uiTexts.txtPrint));
    ui_->cmdClose->setText(ToQString(uiTexts.txtClose));
}

void TfrmSuchVolltext::SetQueryText(const std::u16string& query) {
    queryText_ = query;
    ShowNotice(texts::FormatText(texts::Texts().txtFulltextResult, Isolated(queryText_)));
}

void TfrmSuchVolltext::SetFoldedQueryText(const std::u16string& query,
                                          const std::u16string& searched) {
    queryText_ = query;
    ShowNotice(texts::FormatText(texts::txtFoldedFulltextResult, Isolated(queryText_),
                                 Isolated(searched)));
}

void TfrmSuchVolltext::ShowNotice(const std::u16string& notice) {
    ui_->txtNotify->setText(ToQString(texts::WithLineBreaks(notice)));
    // The notice also tells a screen reader what the list holds.
    ui_->BegriffBox->setAccessibleDescription(ui_->txtNotify->text());
}

void TfrmSuchVolltext::FillResults(const std::vector<std::u16string>& lines) {
    ui_->BegriffBox->AppendLines(lines);
}

void TfrmSuchVolltext::cmdOpenRevelationExecute() {
    OpenResultLine(this, *ui_->BegriffBox, context_);
}

void TfrmSuchVolltext::cmdPrintRevelationExecute() {
    PrintResultLine(this, *ui_->BegriffBox, context_);
}

void TfrmSuchVolltext::cmdCloseExecute() {
    // As the system menu's close: the modal loop ends, and FormClose frees the window.
    close();
}

void TfrmSuchVolltext::FormClose(CloseAction& action) {
    action = CloseAction::Free;
}

}  // namespace app::windows
