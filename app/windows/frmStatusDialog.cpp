#include "app/windows/frmStatusDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "app/windows/look/Appearance.h"
#include "app/windows/look/QtText.h"
#include "app/windows/look/SystemPixels.h"
#include "app/windows/look/WindowManagerHints.h"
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

QPoint TfrmStatusDialog::PlaceFor(const std::optional<QRect>& workArea, const QRect& screen) {
    if (!workArea) {
        return {50, 50};
    }
    // Left 16 from the screen's edge, whatever the work area's left edge is; whole on the
    // screen, its top-left corner first where the screen is too small for it.
    const int bottom = workArea->y() + workArea->height();
    const auto inside = [](int place, int low, int length, int size) {
        return std::max(low, std::min(place, low + length - size));
    };
    return {inside(screen.x() + 16, screen.x(), screen.width(), kOuterWidth),
            inside(bottom - kOuterHeight - 16, screen.y(), screen.height(), kOuterHeight)};
}

void TfrmStatusDialog::FormCreate() {
    // The system's own word first (Windows, in its pixels); where it has none, what the toolkit
    // read from the window manager.
    std::optional<QRect> workArea;
    QRect screen;
    if (const auto system = platform::SystemWorkArea()) {
        const AreaOnScreen converted =
            FromSystemPixels(QRect(system->left, system->top, system->width, system->height));
        workArea = converted.area;
        screen = converted.screen;
    } else if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        workArea = primary->availableGeometry();
        screen = primary->geometry();
    }
    ui_->Fortschritt->setValue(0);
    move(PlaceFor(workArea, screen));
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
