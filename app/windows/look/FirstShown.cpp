#include "app/windows/look/FirstShown.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace app::windows {
namespace {

// Watches the widget until it is shown, then its native window until that is exposed. The
// expose paints and flushes the window synchronously; `then` runs after it.
class FirstShownWatch : public QObject {
public:
    FirstShownWatch(QWidget& window, std::function<void()> then)
        : QObject(&window), window_(window), then_(std::move(then)) {
        window_.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !watchingNative_) {
            if (QWindow* native = window_.windowHandle()) {
                watchingNative_ = true;
                native->installEventFilter(this);
            }
        } else if (watched != &window_ && event->type() == QEvent::Expose && !done_ &&
                   static_cast<QWindow*>(watched)->isExposed()) {
            done_ = true;
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    std::function<void()> then_;
    bool watchingNative_ = false;
    bool done_ = false;
};

}  // namespace

void WhenFirstShown(QWidget& window, std::function<void()> then) {
    new FirstShownWatch(window, std::move(then));
}

}  // namespace app::windows
