/*
 * Listens on one thread for the exit codes that helpers write into pipes, and passes each code to
 * its callback. Add queues a pipe and wakes the thread, which polls the wake pipe together with
 * the queued ones, reads what has arrived and makes the calls after releasing the lock. The mutex
 * guards the queue and the stop flag, which both sides use.
 */
#include "platform/ShellWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <system_error>

namespace platform {
namespace {

void Wake(int fd) {
    const char byte = 0;
    // A full pipe already holds a wake-up; nothing else can fail here.
    (void)!write(fd, &byte, 1);
}

// Reads the leading number and ignores what follows, so "3\n" gives 3. Empty text, as from a
// helper that ended before writing, gives no code.
std::optional<int> ExitCodeIn(const std::string& said) {
    int code = 0;
    const char* end = said.data() + said.size();
    const auto [stop, error] = std::from_chars(said.data(), end, code);
    if (error != std::errc() || stop == said.data()) {
        return std::nullopt;
    }
    return code;
}

}  // namespace

// The order matters: the flag is set before the wake-up so that the thread sees it, and the join
// comes before the closing because the thread still polls these descriptors. A callback already
// running is waited for.
WatchedShell::Watch::~Watch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (wake_[1] >= 0) {
            Wake(wake_[1]);
        }
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    for (const Pending& pending : pending_) {
        close(pending.fd);
    }
    for (const int fd : wake_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

// Takes over the descriptor even when it throws, so the caller must not close it. The wake pipe
// and the thread are made on the first call and kept for later ones.
void WatchedShell::Watch::Add(int fd, std::function<void(int exitCode)> ended) {
    const std::lock_guard lock(mutex_);
    try {
        if (wake_[0] < 0 && pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe2");
        }
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
        pending_.push_back({fd, std::move(ended), {}});
    } catch (...) {
        close(fd);
        throw;
    }
    // The thread may be asleep in a poll on the older list; the byte makes it build a new one that
    // includes this pipe.
    Wake(wake_[1]);
}

void WatchedShell::Watch::Run() {
    std::vector<pollfd> polled;
    std::vector<std::function<void(int)>> calls;
    std::vector<int> codes;
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            polled.assign(1, pollfd{wake_[0], POLLIN, 0});
            for (const Pending& pending : pending_) {
                polled.push_back({pending.fd, POLLIN, 0});
            }
        }
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return;  // nothing left to wait with; the pipes close with the watch
        }
        char drain[64];
        // Emptied before the next list is built, so an Add that slips in between loses nothing:
        // its entry is already queued when the list is made.
        while (read(wake_[0], drain, sizeof drain) > 0) {
        }

        calls.clear();
        codes.clear();
        {
            const std::lock_guard lock(mutex_);
            for (auto it = pending_.begin(); it != pending_.end();) {
                bool ready = false;
                // Matched by descriptor, from index 1 because 0 is the wake pipe. An entry added
                // after the list was built has no match and waits for the next round.
                for (size_t i = 1; i < polled.size(); ++i) {
                    ready |= polled[i].fd == it->fd && polled[i].revents != 0;
                }
                if (!ready || !ReadAvailable(*it)) {
                    ++it;
                    continue;
                }
                close(it->fd);
                // A pipe that closed without a number is dropped without a call.
                if (const std::optional<int> code = ExitCodeIn(it->said)) {
                    calls.push_back(std::move(it->ended));
                    codes.push_back(*code);
                }
                it = pending_.erase(it);
            }
        }
        // Outside the lock: a call may take its time, and nothing here waits for it.
        for (size_t i = 0; i < calls.size(); ++i) {
            calls[i](codes[i]);
        }
    }
}

// True once the pipe has ended or failed, false while more may come. The descriptor must be
// non-blocking, or this read would hold the mutex while a viewer runs.
bool WatchedShell::Watch::ReadAvailable(Pending& pending) {
    char buffer[64];
    for (;;) {
        const ssize_t got = read(pending.fd, buffer, sizeof buffer);
        if (got > 0) {
            // A code is a few digits; a helper that says more is not heard further.
            if (pending.said.size() < 16) {
                pending.said.append(buffer, static_cast<size_t>(got));
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got == 0 || errno != EAGAIN;
    }
}

}  // namespace platform
