/*
 * Turns the files opened on one mount into a set of path names. The constructor opens a fanotify
 * group and marks the mount; each later Collect call drains the queued events, resolves their
 * descriptors to paths and adds these to the set, which drops repeats.
 */
#include "OpenWatch.h"

#include <fcntl.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace bench {

OpenWatch::OpenWatch(const std::filesystem::path& mountPoint)
    : fd_(fanotify_init(FAN_CLASS_NOTIF | FAN_NONBLOCK | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE)) {
    if (fd_ < 0 || fanotify_mark(fd_, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN, AT_FDCWD,
                                 mountPoint.c_str()) != 0) {
        throw std::runtime_error(std::string("fanotify: ") + std::strerror(errno));
    }
}

OpenWatch::~OpenWatch() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void OpenWatch::Collect() {
    alignas(fanotify_event_metadata) char buffer[16384];
    for (;;) {
        const ssize_t length = read(fd_, buffer, sizeof buffer);
        // With FAN_NONBLOCK an empty queue gives -1 and EAGAIN, which ends the loop.
        if (length <= 0) {
            return;
        }
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (ssize_t left = length; FAN_EVENT_OK(event, left);
             event = FAN_EVENT_NEXT(event, left)) {
            if (event->fd < 0) {
                continue;
            }
            char path[4096];
            const std::string link = "/proc/self/fd/" + std::to_string(event->fd);
            const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
            if (n > 0) {
                files_.insert(std::string(path, static_cast<size_t>(n)));
            }
            // The kernel opens one descriptor in this process per reported file, so keeping them
            // would exhaust the descriptor limit.
            close(event->fd);
        }
    }
}

}  // namespace bench
