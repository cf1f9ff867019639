/*
 * Lays out a small modal dialog that stays on top and shows one text above one closing button. The
 * constructor sets up everything but the wording; SetTexts fills that in and is meant to run
 * before the dialog is shown.
 */
#include "app/windows/frmErrorDialogUnicode.h"

#include <QScreen>

#include "app/windows/look/Appearance.h"
#include "app/windows/look/QtText.h"
#include "app/windows/look/WindowPlacement.h"
#include "ui_frmErrorDialogUnicode.h"

namespace app::windows {

TfrmErrorDialogUnicode::TfrmErrorDialogUnicode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), ui_(new Ui::TfrmErrorDialogUnicode) {
    ui_->setupUi(this);
    ShowLabelsAsPlainText(this);
    SetBackground(this, kButtonFace);
    SetWindowFont(this, QStringLiteral("Tahoma"), 11);
    // Closing through the button or the window's close box ends the modal loop with OK.
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // With the focus here, the user can answer the dialog from the keyboard at once.
    ui_->btnClose->setFocus();
    // Centred on the desktop by the outer size.
    new OuterPlacement(this, [this] { CentreOn(this, CentreOnDesktop); });
}

TfrmErrorDialogUnicode::~TfrmErrorDialogUnicode() = default;

void TfrmErrorDialogUnicode::SetTexts(const std::u16string& text, const std::u16string& caption,
                                      const std::u16string& buttonText) {
    // Only the body has its LF CR pairs turned into line breaks; the button's text is taken as it
    // is.
    ui_->lblText->setText(LabelText(text));
    setWindowTitle(CodePageText(caption));
    ui_->btnClose->setText(ToQString(buttonText));
}

QString TfrmErrorDialogUnicode::Text() const {
    return ui_->lblText->text();
}

QString TfrmErrorDialogUnicode::ButtonText() const {
    return ui_->btnClose->text();
}

void TfrmErrorDialogUnicode::btnCloseClick() {
    close();
}

}  // namespace app::windows
