#pragma once

namespace platform {

// Lowers the calling thread's scheduling priority by one step (on Linux: its nice value by 1,
// which needs no privilege; on Windows: normal becomes below normal). Does nothing when the
// system refuses.
void LowerCurrentThreadPriority();

}  // namespace platform
