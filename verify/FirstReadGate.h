#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace verify {

// Holds the verification's first disc read back until the program's own start-up reads are
// done (its main window is on the screen): on a slow drive the two would compete for it. The
// wait is bounded, so that a window that never shows still gets its disc verified.
class FirstReadGate {
public:
    // Lets the read go; any thread, any number of times, also before anyone waits.
    void Open();
    // Returns once the gate is open or `bound` has passed: true then, false when `stop` was
    // requested first (at once, whatever the bound).
    bool Wait(std::stop_token stop, std::chrono::milliseconds bound);

private:
    std::mutex mutex_;
    std::condition_variable_any opened_;
    bool open_ = false;
};

}  // namespace verify
