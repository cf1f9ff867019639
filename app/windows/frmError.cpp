#include "app/windows/frmError.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/core/ProgramRun.h"
#include "app/windows/errors/DefaultErrorReport.h"
#include "app/windows/look/Accessibility.h"
#include "app/windows/look/Appearance.h"
#include "app/windows/look/QtText.h"
#include "app/windows/look/WindowPlacement.h"
#include "platform/DiscLayout.h"
#include "texts/UiTexts.h"
#include "ui_frmError.h"

namespace app::windows {

TfrmError::TfrmError(app::ProgramRun& run, QWidget* parent)
    // A tool window: a small title bar with a close box only.
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(new Ui::TfrmError),
      run_(run) {
    // The window's font first: its fields lay out their text as they are made.
    SetWindowFont(this, QStringLiteral("Arial"), 11);
    ui_->setupUi(this);
    ShowLabelsAsPlainText(this);
    setFixedSize(775, 446);
    setWindowIcon(ApplicationIcon());
    SetWindowFont(ui_->Information, QStringLiteral("Arial"), 16, true);
    SetWindowFont(ui_->TntLabel1, QStringLiteral("Arial"), 32);
    ui_->Image1->setPixmap(Picture(QStringLiteral("Image1Error")));
    DescribePicture(ui_->Image1, QStringLiteral("Napuknut CD sa znakom upozorenja"));
    ui_->btnClose->setIcon(PictureIcon(QStringLiteral("CloseWindow")));
    ui_->btnPrint->setIcon(CommandImage(6));
    ui_->btnAcrobat->setIcon(CommandImage(0));
    connect(ui_->btnClose, &QPushButton::clicked, this,
            [this] { ReportErrors(this, [this] { btnCloseClick(); }); });
    connect(ui_->btnPrint, &QPushButton::clicked, this,
            [this] { ReportErrors(this, [this] { btnPrintClick(); }); });
    connect(ui_->btnAcrobat, &QPushButton::clicked, this,
            [this] { ReportErrors(this, [this] { btnAcrobatClick(); }); });
    // Centred on the desktop by the outer size.
    new OuterPlacement(this, [this] { CentreOn(this, CentreOnDesktop); });
    ReportErrors(this, [this] { FormCreate(); });
}

TfrmError::~TfrmError() = default;

void TfrmError::FormCreate() {
    SetBackground(this, QColor(250, 239, 216));
    ui_->Information->setText(LabelText(texts::Texts().txtDiscAltered));
    ui_->txtProblems->setText(LabelText(texts::Texts().txtNeedReader));
    ui_->TntLabel1->setText(LabelText(texts::Texts().txtInvalidDisc));
    setWindowTitle(ToQString(texts::Texts().txtDiscDamaged));
    ui_->btnAcrobat->setText(ToQString(texts::Texts().txtInstallReader));
    ui_->btnPrint->setText(ToQString(texts::Texts().txtPrintOrderForm));
    ui_->btnClose->setText(ToQString(texts::Texts().txtCloseWindow));
}

void TfrmError::ShowActive() {
    ui_->btnClose->setFocus();
    showFocusOnActivation_ = true;
    show();
    raise();
    activateWindow();
}

void TfrmError::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The focus frame shows at once, not only after a first key: the user sees which button
    // Enter presses. (An activation clears it, so it is set after that.)
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && showFocusOnActivation_) {
        showFocusOnActivation_ = false;
        setAttribute(Qt::WA_KeyboardFocusChange);
        update();
    }
}

void TfrmError::btnCloseClick() {
    run_.Application().Terminate();
}

void TfrmError::btnPrintClick() {
    // Opened, not printed, whatever the caption says; and also on an invalid disc.
    run_.Launcher().LaunchDiscFile(platform::disc::kOrderForm);
}

void TfrmError::btnAcrobatClick() {
    run_.Launcher().LaunchDiscFile(platform::disc::kReaderInstaller);
}

}  // namespace app::windows
