#pragma once

#include <QRect>
#include <vector>

namespace app::windows {

// A screen as the toolkit places windows on it: its geometry in the toolkit's coordinates and
// its scale (device-pixel ratio).
struct ScaledScreen {
    QRect geometry;
    qreal ratio = 1.0;
};

// An area in the system's own pixels and the screen that holds it.
struct AreaOnScreen {
    QRect area;    // in the toolkit's coordinates
    QRect screen;  // the geometry of the screen that holds it, likewise
};

// Turns an area that the system gives in its own pixels (Windows does so for a program that
// follows each screen's scaling) into the toolkit's coordinates. Every screen keeps its
// top-left corner there and its lengths are divided by its ratio, so the area is converted by
// the screen that holds its centre (the nearest one when none does).
AreaOnScreen FromSystemPixels(const QRect& area, const std::vector<ScaledScreen>& screens);

// The same on the application's screens.
AreaOnScreen FromSystemPixels(const QRect& area);

}  // namespace app::windows
