#include "tools/disctool/building/Interruption.h"

#include <pthread.h>

#include <ctime>

namespace disctool {

InterruptWatch::InterruptWatch() {
    sigemptyset(&watched_);
    sigaddset(&watched_, SIGINT);
    sigaddset(&watched_, SIGTERM);
    sigaddset(&watched_, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
    watcher_ = std::thread([this] {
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

int InterruptWatch::Signal() const {
    if (const int arrived = signal_.load(); arrived != 0) {
        return arrived;
    }
    // A terminal signals the whole group: a child may end, and fail the build, before the
    // watcher has taken the signal sent to us. That failure is the interruption all the same.
    sigset_t pending;
    if (sigpending(&pending) == 0) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            if (sigismember(&pending, signal) == 1) {
                return signal;
            }
        }
    }
    return 0;
}

InterruptWatch::~InterruptWatch() {
    stopping_ = true;
    watcher_.join();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace disctool
