/*
 * Turns SIGINT, SIGTERM and SIGHUP into a stored number: they are blocked, and a watcher thread
 * collects the first one.
 */
#include "tools/disctool/Interruption.h"

#include <pthread.h>

#include <ctime>

namespace disctool {

InterruptWatch::InterruptWatch() {
    sigemptyset(&watched_);
    sigaddset(&watched_, SIGINT);
    sigaddset(&watched_, SIGTERM);
    sigaddset(&watched_, SIGHUP);
    // Blocking comes before the thread starts, because a new thread inherits the mask.
    pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
    watcher_ = std::thread([this] {
        // Waits of 100 ms let the watcher notice stopping_ soon, which bounds the destructor's
        // join.
        const timespec interval{0, 100'000'000};
        while (!stopping_.load()) {
            const int signal = sigtimedwait(&watched_, nullptr, &interval);
            if (signal > 0) {
                signal_.store(signal);
                return;
            }
        }
    });
}

InterruptWatch::~InterruptWatch() {
    stopping_ = true;
    watcher_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace disctool
