/*
 * Writes the _MOTIF_WM_HINTS property on a window through Qt's own xcb connection.
 * AskForNoWindowFunctions attaches a filter object to the widget; at each Show event the filter
 * calls WriteNoFunctions, which interns the atom and replaces the property. Without
 * AUTORUN_X11_HINTS the write does nothing.
 */
#include "app/windows/look/WindowManagerHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#ifdef AUTORUN_X11_HINTS
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace app::windows {
namespace {

#ifdef AUTORUN_X11_HINTS
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr uint32_t kFunctionsGiven = 1, kDecorationsGiven = 2;

void WriteNoFunctions(QWidget* window) {
    // Only on the X11 platform: another (offscreen) may answer for X11 without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        window->windowHandle() == nullptr) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    const char name[] = "_MOTIF_WM_HINTS";
    // Waits for the server's answer; the reply is allocated by xcb and must be released with
    // free().
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (atom == nullptr) {
        return;
    }
    // Both flag bits are set (1 | 2 = 3), so the zeros after them count as given values: no
    // functions and no decorations.
    const std::array<uint32_t, 5> hints = {kFunctionsGiven | kDecorationsGiven, 0, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), atom->atom, atom->atom, 32,
                        hints.size(), hints.data());
    // xcb only queues the request; the flush sends it now.
    xcb_flush(connection);
    std::free(atom);
}
#else
void WriteNoFunctions(QWidget*) {}
#endif

// Writes the hints at each show: Qt writes its own when it makes the native window.
class NoFunctionsOnShow : public QObject {
public:
    explicit NoFunctionsOnShow(QWidget* window) : QObject(window), window_(window) {
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            WriteNoFunctions(window_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

}  // namespace

void AskForNoWindowFunctions(QWidget* window) {
    // The window is the filter's parent and deletes it, so no pointer is kept here.
    new NoFunctionsOnShow(window);
}

}  // namespace app::windows
