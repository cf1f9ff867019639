/*
 * Makes a label behave like a link, with a hand cursor and a clicked signal.
 */
#include "app/windows/LinkLabel.h"

#include <QMouseEvent>

namespace app::windows {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the label before release does not count.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace app::windows
