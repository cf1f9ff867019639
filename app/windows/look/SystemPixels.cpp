#include "app/windows/look/SystemPixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace app::windows {
namespace {

// The screen in the system's pixels: the same corner, its lengths times its ratio.
QRectF SystemGeometry(const ScaledScreen& screen) {
    return {QPointF(screen.geometry.topLeft()), QSizeF(screen.geometry.size()) * screen.ratio};
}

qreal DistanceSquared(const QRectF& rect, QPointF point) {
    const qreal dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const qreal dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

// An edge at `pixel` of the system, `origin` being the screen's corner on that axis.
int ToToolkit(int pixel, int origin, qreal ratio) {
    return origin + static_cast<int>(std::lround((pixel - origin) / ratio));
}

}  // namespace

AreaOnScreen FromSystemPixels(const QRect& area, const std::vector<ScaledScreen>& screens) {
    if (screens.empty()) {
        return {area, area};
    }
    // Windows' edges: the right and bottom ones lie just outside the area.
    const QPointF centre(area.x() + area.width() / 2.0, area.y() + area.height() / 2.0);
    const ScaledScreen* holder = &screens.front();
    qreal nearest = std::numeric_limits<qreal>::max();
    for (const ScaledScreen& screen : screens) {
        const qreal distance = DistanceSquared(SystemGeometry(screen), centre);
        if (distance < nearest) {
            nearest = distance;
            holder = &screen;
        }
    }
    const QPoint origin = holder->geometry.topLeft();
    const qreal ratio = holder->ratio > 0 ? holder->ratio : 1.0;
    const int left = ToToolkit(area.x(), origin.x(), ratio);
    const int top = ToToolkit(area.y(), origin.y(), ratio);
    const int right = ToToolkit(area.x() + area.width(), origin.x(), ratio);
    const int bottom = ToToolkit(area.y() + area.height(), origin.y(), ratio);
    return {QRect(left, top, right - left, bottom - top), holder->geometry};
}

AreaOnScreen FromSystemPixels(const QRect& area) {
    std::vector<ScaledScreen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back({screen->geometry(), screen->devicePixelRatio()});
    }
    return FromSystemPixels(area, screens);
}

}  // namespace app::windows
