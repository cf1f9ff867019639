#include "app/windows/widgets/PictureButton.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace app::windows {

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {
    setIconSize(QSize(16, 16));
    setAutoDefault(false);
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (isEnabled() && !event->isAutoRepeat()) {
            click();
        }
        return;
    }
    QPushButton::keyPressEvent(event);
}

void PictureButton::setMargin(int margin) {
    margin_ = margin;
    update();
}

void PictureButton::setDefaultAction(QAction* action) {
    if (action_ != nullptr) {
        disconnect(action_, nullptr, this, nullptr);
        disconnect(this, nullptr, action_, nullptr);
    }
    action_ = action;
    if (action_ == nullptr) {
        return;
    }
    actionVisible_ = action_->isVisible();
    connect(action_, &QAction::changed, this, &PictureButton::SyncWithAction);
    connect(this, &QPushButton::clicked, action_, [this] { action_->trigger(); });
    SyncWithAction();
}

void PictureButton::SyncWithAction() {
    setText(action_->text());
    setIcon(action_->icon());
    setEnabled(action_->isEnabled());
    // Only a change of the command's visibility reaches the button: a button that its window
    // hides stays hidden while the command is visible.
    if (action_->isVisible() != actionVisible_) {
        actionVisible_ = action_->isVisible();
        setVisible(actionVisible_);
    }
}

bool PictureButton::ShowsPicture() const {
    if (icon().isNull()) {
        return false;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    // The room is what the style gives a button's contents inside its frame; the styles put 4
    // pixels between a picture and its caption.
    constexpr int kPictureSpacing = 4;
    const int needed = fontMetrics().horizontalAdvance(option.text) + iconSize().width() +
                       kPictureSpacing + std::max(margin_, 0);
    return needed <= style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!ShowsPicture()) {
        option.icon = QIcon();
    }
    // The button as the style draws it, frame and focus, without its contents; then the
    // contents in the room measured above: a style's own push button may lay them out in a room
    // of its own, narrower than the one it tells (and clip the caption there).
    QStyleOptionButton frame = option;
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, frame);
    if (margin_ < 0 || option.icon.isNull()) {
        option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
        return;
    }
    const QRect area = rect();
    const QSize picture = iconSize();
    const QRect pictureRect(area.left() + margin_,
                            area.top() + (area.height() - picture.height()) / 2, picture.width(),
                            picture.height());
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&painter, pictureRect, Qt::AlignCenter, mode);
    const QRect textRect(pictureRect.right() + 1, area.top(), area.right() - pictureRect.right(),
                         area.height());
    painter.drawItemText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                         option.text, QPalette::ButtonText);
}

}  // namespace app::windows
