/*
 * Moves the calling thread one priority level down.
 */
#include <windows.h>

#include "platform/ThreadPriority.h"

namespace platform {

void LowerCurrentThreadPriority() {
    const HANDLE thread = GetCurrentThread();
    const int current = GetThreadPriority(thread);
    // A thread at THREAD_PRIORITY_LOWEST (-2) stays there; -3 is no regular level.
    if (current == THREAD_PRIORITY_ERROR_RETURN || current <= THREAD_PRIORITY_LOWEST) {
        return;
    }
    SetThreadPriority(thread, current - 1);  // from normal: THREAD_PRIORITY_BELOW_NORMAL
}

}  // namespace platform
