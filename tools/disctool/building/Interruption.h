// An interrupt (SIGINT, SIGTERM, SIGHUP) during a long command: instead of ending the process
// where it stands, the command learns of it at its next checkpoint and unwinds, removing what
// it had begun, then exits with 128 + the signal's number.
#pragma once

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>

namespace disctool {

class Interrupted : public std::runtime_error {
public:
    Interrupted() : std::runtime_error("interrupted") {}
};

class InterruptWatch {
public:
    // Blocks the signals in the calling thread, so that every thread it starts later has them
    // blocked too, and waits for them on a thread of its own. Create it before other threads.
    InterruptWatch();
    // Stops watching and restores the calling thread's signal mask.
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The signal that arrived, or one that is still waiting for the watcher; 0 while none has.
    int Signal() const;
    // Throws Interrupted once a signal has arrived.
    void Checkpoint() const {
        if (Signal() != 0) {
            throw Interrupted();
        }
    }

private:
    sigset_t watched_;
    sigset_t previous_;
    std::atomic<int> signal_{0};
    std::atomic<bool> stopping_{false};
    std::thread watcher_;
};

}  // namespace disctool
