// How the start-up benchmarks end a program they started.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

namespace bench {

// Asks the program to end (SIGTERM) and waits until it has; what it used, its peak resident
// size (ru_maxrss) among it.
rusage EndAndWait(pid_t pid);

}  // namespace bench
