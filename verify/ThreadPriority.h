#pragma once

namespace verify {

// Lowers the calling thread's scheduling priority by one step (on Linux: its nice value by 1,
// which needs no privilege). Does nothing when the system refuses.
void LowerCurrentThreadPriority();

}  // namespace verify
