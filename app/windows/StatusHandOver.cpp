/*
 * Carries status-window calls from a worker thread to the thread this object lives on, and blocks
 * the worker until its call has run or been dropped. HandOver queues a shared record and posts a
 * wake-up event; customEvent then drains the queue through RunPendingCalls. One mutex guards the
 * queue and the flags of the records, and a stop request frees a waiter whose call has not begun.
 */
#include "app/windows/StatusHandOver.h"

#include <QCoreApplication>
#include <QEvent>
#include <condition_variable>

namespace app::windows {
namespace {

const QEvent::Type kRunPendingCalls = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

struct StatusHandOver::PendingCall {
    std::function<void()> call;
    std::condition_variable changed;
    bool running = false;
    bool done = false;
    bool dropped = false;
};

StatusHandOver::StatusHandOver() = default;
StatusHandOver::~StatusHandOver() = default;

void StatusHandOver::ShowStatus(const std::u16string& text, int progress) {
    HandOver([this, text, progress] {
        if (window_) {
            window_->ShowStatus(text, progress);
        }
    });
}

void StatusHandOver::HideStatusWindow() {
    HandOver([this] {
        if (window_) {
            window_->HideStatusWindow();
        }
    });
}

// Must not run on this object's own thread: the wait below would keep the posted event from being
// delivered.
void StatusHandOver::HandOver(std::function<void()> call) {
    auto pending = std::make_shared<PendingCall>();
    pending->call = std::move(call);
    {
        const std::lock_guard lock(mutex_);
        if (stop_.stop_requested()) {
            return;
        }
        pending_.push_back(pending);
    }
    QCoreApplication::postEvent(this, new QEvent(kRunPendingCalls));

    // If the stop came after the check above, this constructor runs the callback at once, so
    // mutex_ must be free here. A call already running is not dropped; its waiter stays until done
    // is set.
    const std::stop_callback onStop(stop_, [this, pending] {
        {
            const std::lock_guard lock(mutex_);
            if (!pending->running) {
                pending->dropped = true;
            }
        }
        pending->changed.notify_all();
    });
    // Declared after onStop so that it unlocks first: destroying onStop waits for a callback in
    // progress, which may need the mutex.
    std::unique_lock lock(mutex_);
    pending->changed.wait(lock, [&] { return pending->done || pending->dropped; });
}

void StatusHandOver::customEvent(QEvent*) {
    // The thread's wake-ups are the only events posted to this object. The event itself is not
    // looked at: it was made on the thread, and the queue under our lock carries the calls.
    RunPendingCalls();
}

void StatusHandOver::RunPendingCalls() {
    for (;;) {
        std::shared_ptr<PendingCall> next;
        {
            const std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                return;
            }
            next = std::move(pending_.front());
            pending_.pop_front();
            if (next->dropped) {
                continue;
            }
            next->running = true;
        }
        // Runs unlocked, so that a stop request or another HandOver can take the mutex meanwhile.
        next->call();
        {
            const std::lock_guard lock(mutex_);
            next->done = true;
        }
        next->changed.notify_all();
    }
}

}  // namespace app::windows
