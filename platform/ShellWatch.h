#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Shell.h"

namespace platform {

// How WatchedShell hears its programs end on Linux. Each started program runs under a small
// helper that writes the program's exit code, as text, into a pipe and ends; a thread of the
// watch's own waits on all these pipes at once and calls each one's `ended` with the code. A
// pipe that closes without a code (its helper was killed) calls nothing. The thread starts with
// the first pipe; the destructor stops it, waits for it and closes the pipes still open.
class WatchedShell::Watch {
public:
    Watch() = default;
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Takes over the pipe's read end `fd` (non-blocking). Throws std::system_error, having
    // closed it, when the thread cannot be started.
    void Add(int fd, std::function<void(int exitCode)> ended);

private:
    struct Pending {
        int fd;
        std::function<void(int)> ended;
        std::string said;
    };

    void Run();
    // Reads what the pipe has; true once it has closed.
    static bool ReadAvailable(Pending& pending);

    std::mutex mutex_;
    std::vector<Pending> pending_;  // guarded by mutex_, as the two below
    bool stopping_ = false;
    int wake_[2] = {-1, -1};  // written to when pending_ or stopping_ changes
    std::thread thread_;
};

}  // namespace platform
