#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "app/windows/frmStatusDialog.h"
#include "verify/StatusWindow.h"

namespace app::windows {

// The progress window as the verification thread reaches it: each call is handed to the
// interface thread's message loop (modal loops included), and the thread waits until it has
// run. Once the watched stop token is stopped, a call that has not yet run is dropped and its
// waiter returns, so the interface thread can stop the verification and wait for it without
// waiting on itself. Lives on the interface thread.
class StatusHandOver : public QObject, public verify::StatusWindow {
public:
    StatusHandOver();
    ~StatusHandOver() override;

    void SetWindow(TfrmStatusDialog* window) { window_ = window; }
    void WatchStop(std::stop_token stop) { stop_ = std::move(stop); }

    void ShowStatus(const std::u16string& text, int progress) override;
    void HideStatusWindow() override;

protected:
    // The wake-up that the thread posts: runs the calls that wait.
    void customEvent(QEvent* event) override;

private:
    struct PendingCall;
    void HandOver(std::function<void()> call);
    void RunPendingCalls();

    QPointer<TfrmStatusDialog> window_;
    std::stop_token stop_;
    // The calls travel through this queue, not through the event, so that every hand-over is
    // ordered by this lock.
    std::mutex mutex_;
    std::deque<std::shared_ptr<PendingCall>> pending_;
};

}  // namespace app::windows
