#include "platform/LargePages.h"

namespace platform {

// Large pages on Windows need a privilege that a program started from a disc does not hold.
void AskForLargePages(void*, std::size_t) {}

}  // namespace platform
