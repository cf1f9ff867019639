#include "app/windows/look/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace app::windows {
namespace {

QMargins FrameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle != nullptr && window->isVisible() ? handle->frameMargins() : QMargins();
}

// How long the frame is watched: until the window manager has told it and a while after (it
// may tell it in steps), or at most for a while after the show when it never tells one. A busy
// window manager maps a window and tells its frame well over a second after the show.
constexpr int kWatchIntervalMs = 25;
constexpr int kTicksWithoutFrame = 400;
constexpr int kTicksAfterFrame = 60;

// Gives the window the client size `client` with its frame's corner at `corner`. Once the window
// is on the screen this is one request, by the frame the window system knows now: a busy window
// manager was seen to leave a window where a resize had put it when the move came as a request
// of its own right after; and move() would add the frame that the widget noted before, which
// lags behind a frame just told.
void PlaceFrame(QWidget* window, QPoint corner, QSize client) {
    QWindow* handle = window->windowHandle();
    if (handle != nullptr && handle->isVisible()) {
        const QMargins frame = handle->frameMargins();
        handle->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), client));
    } else {
        window->resize(client);
        window->move(corner);  // the frame's corner, before the window is on the screen
    }
}

// Centres a window of client size `client` on the owner's screen, or on the whole desktop.
void Centre(QWidget* window, CentreArea area, QSize client) {
    const QWidget* owner = window->parentWidget();
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect region = area == CentreOnScreen ? screen->geometry() : screen->virtualGeometry();
    PlaceFrame(window, CentredWhole(client.grownBy(FrameOf(window)), region), client);
}

}  // namespace

QPoint CentredWhole(QSize outer, const QRect& region) {
    // Centred, a window that fits stands whole in the region; one that does not keeps its
    // top-left corner in it.
    const auto inside = [](int low, int length, int size) {
        return std::max(low, low + (length - size) / 2);
    };
    return {inside(region.x(), region.width(), outer.width()),
            inside(region.y(), region.height(), outer.height())};
}

QSize OuterSize(const QWidget* window) {
    const QMargins frame = FrameOf(window);
    return window->size().grownBy(frame);
}

void CentreOn(QWidget* window, CentreArea area) {
    Centre(window, area, window->size());
}

void CentreWithOuterSize(QWidget* window, QSize outer, CentreArea area) {
    Centre(window, area, outer.shrunkBy(FrameOf(window)).expandedTo(window->minimumSize()));
}

OuterPlacement::OuterPlacement(QWidget* window, std::function<void()> place)
    : QObject(window), window_(window), place_(std::move(place)) {
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &OuterPlacement::CheckFrame);
    window_->installEventFilter(this);
}

bool OuterPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Show) {
            frame_ = FrameOf(window_);
            place_();
            outer_ = OuterSize(window_);
            frameSeen_ = !frame_.isNull();
            ticksLeft_ = frameSeen_ ? kTicksAfterFrame : kTicksWithoutFrame;
            watch_.start();
        } else if (event->type() == QEvent::Hide) {
            watch_.stop();
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            CheckFrame();
        }
    }
    return QObject::eventFilter(watched, event);
}

void OuterPlacement::CheckFrame() {
    if (!window_->isVisible()) {
        return;
    }
    // A new frame, or a size that the window system applied only after the last placement
    // (which then centred the old size): place again.
    const QMargins frame = FrameOf(window_);
    const QSize outer = OuterSize(window_);
    if (frame != frame_ || outer != outer_) {
        frame_ = frame;
        outer_ = outer;
        place_();
    }
    if (!frameSeen_ && !frame.isNull()) {
        frameSeen_ = true;
        ticksLeft_ = kTicksAfterFrame;
    }
    if (watch_.isActive() && --ticksLeft_ <= 0) {
        watch_.stop();
    }
}

}  // namespace app::windows
