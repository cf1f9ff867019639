#include "app/windows/frmStatusDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "app/windows/Appearance.h"
#include "app/windows/QtText.h"
#include "app/windows/WindowManagerHints.h"
#include "platform/WorkArea.h"
#include "texts/UiTexts.h"
#include "ui_frmStatusDialog.h"

namespace app::windows {

TfrmStatusDialog::TfrmStatusDialog(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      ui_(new Ui::TfrmStatusDialog) {
    // The window's font first: its fields lay out their text as they are made.
    SetWindowFont(this, QStringLiteral("Tahoma"), 11);
    ui_->setupUi(this);
    ShowLabelsAsPlainText(this);
    setFixedSize(kOuterWidth, kOuterHeight);
    SetBackground(this, kButtonFace);
    ui_->Hinweis->setText(QString());
    setWindowOpacity(192.0 / 255.0);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // No frame and no border icons: nothing to offer the window manager.
    AskForNoWindowFunctions(this);
    FormCreate();
}

TfrmStatusDialog::~TfrmStatusDialog() = default;

QPoint TfrmStatusDialog::PlaceFor(const std::optional<QRect>& workArea) {
    if (!workArea) {
        return {50, 50};
    }
    // Left 16 from the screen's edge, whatever the work area's left edge is.
    const int bottom = workArea->y() + workArea->height();
    return {16, bottom - kOuterHeight - 16};
}

void TfrmStatusDialog::FormCreate() {
    // The system's own word first (Windows); where it has none, what the toolkit read from the
    // window manager.
    std::optional<QRect> workArea;
    if (const auto system = platform::SystemWorkArea()) {
        workArea = QRect(system->left, system->top, system->width, system->height);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        workArea = screen->availableGeometry();
    }
    ui_->Fortschritt->setValue(0);
    move(PlaceFor(workArea));
    setWindowTitle(CodePageText(texts::Texts().txtCheckDiscCaption));
    ui_->Fortschritt->setAccessibleName(ToQString(texts::Texts().txtCheckDiscCaption));
}

void TfrmStatusDialog::ShowStatus(const std::u16string& text, int progress) {
    const int shown = std::clamp(progress, 0, 100);
    ui_->Hinweis->setText(LabelText(text));
    ui_->Fortschritt->setValue(shown);
    ui_->Hinweis->repaint();
    ui_->Fortschritt->repaint();
    repaint();
    emit StatusShown(ui_->Hinweis->text(), progress, shown);
}

void TfrmStatusDialog::HideStatusWindow() {
    hide();
}

QString TfrmStatusDialog::Hinweis() const {
    return ui_->Hinweis->text();
}

int TfrmStatusDialog::Fortschritt() const {
    return ui_->Fortschritt->value();
}

}  // namespace app::windows
