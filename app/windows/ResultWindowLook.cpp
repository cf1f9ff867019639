/*
 * Centres a window by its outer size on one screen or on the area that all screens span together.
 */
#include "app/windows/ResultWindowLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app::windows {

void CentreOn(QWidget* window, CentreArea area) {
    QWidget* owner = window->parentWidget();
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a screen the window stays where it is.
    if (screen == nullptr) {
        return;
    }
    const QRect region = area == CentreOnScreen ? screen->geometry() : screen->virtualGeometry();
    const QSize size = window->frameGeometry().size();
    // The region's origin counts: on a screen starting at x 1920 and 1920 wide, a window 800 wide
    // goes to 1920 + 560 = 2480.
    window->move(region.x() + (region.width() - size.width()) / 2,
                 region.y() + (region.height() - size.height()) / 2);
}

}  // namespace app::windows
