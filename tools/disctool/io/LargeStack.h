// Runs work on a thread with a large stack: the JSON library serialises nested values
// recursively, and a dump of objects nested as deep as the object stream allows (several
// thousand JSON levels) needs more than a main thread's default stack, in particular under
// AddressSanitizer.
#pragma once

#include <functional>

namespace disctool {

inline constexpr size_t kLargeStackBytes = size_t{512} << 20;

// Runs `work` to its end on a new thread with kLargeStackBytes of stack (reserved address
// space; only the pages used are committed) and rethrows what it threw.
void RunWithLargeStack(const std::function<void()>& work);

}  // namespace disctool
