/*
 * Sends SIGTERM once, then reaps the child, waiting again whenever a signal interrupts wait4.
 */
#include "ProcessEnd.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

namespace bench {

rusage EndAndWait(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return usage;
}

}  // namespace bench
