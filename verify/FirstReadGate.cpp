/*
 * A flag behind a mutex, never cleared once set, and a condition variable that wakes waiters on
 * opening, time-out or stop.
 */
#include "verify/FirstReadGate.h"

namespace verify {

void FirstReadGate::Open() {
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

bool FirstReadGate::Wait(std::stop_token stop, std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, stop, bound, [this] { return open_; });
    // A requested stop gives false even when the gate is already open.
    return !stop.stop_requested();
}

}  // namespace verify
