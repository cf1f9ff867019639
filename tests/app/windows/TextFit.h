// Whether the texts of a window's labels and buttons fit their controls, at whatever
// device-pixel ratio the windows run.
#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <string>
#include <vector>

namespace tests {

// The visible labels and buttons whose text is cut off: wider than a one-line control, or taller
// than a word-wrapping one. Each as "name: needs W x H in w x h".
inline std::vector<std::string> ClippedTexts(QWidget& window) {
    std::vector<std::string> clipped;
    const auto report = [&](QWidget* widget, QSize needs) {
        clipped.push_back(widget->objectName().toStdString() + ": needs " +
                          std::to_string(needs.width()) + " x " + std::to_string(needs.height()) +
                          " in " + std::to_string(widget->width()) + " x " +
                          std::to_string(widget->height()));
    };
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty()) {
            continue;
        }
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const QRect needs = label->fontMetrics().boundingRect(
                QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | int(label->alignment()),
                label->text());
            if (needs.height() > room.height() || needs.width() > room.width()) {
                report(label, needs.size());
            }
        } else {
            const QSize needs = label->fontMetrics().size(0, label->text());
            if (needs.width() > room.width() || needs.height() > room.height() + 2) {
                report(label, needs);
            }
        }
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty()) {
            continue;
        }
        // The caption alone, inside the room the style gives a push button's contents (the
        // style clips its caption there), or inside the frame it draws on both sides.
        QRect room = button->rect().marginsRemoved(
            QMargins() +
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        }
        const QSize needs = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        if (needs.width() > room.width() || needs.height() > button->height()) {
            report(button, needs);
        }
    }
    return clipped;
}

}  // namespace tests
