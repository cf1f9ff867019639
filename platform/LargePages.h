// A hint that a large block of memory, filled once in a stream, is best held in large pages.
#pragma once

#include <cstddef>

namespace platform {

// Asks for large pages for the whole pages inside [start, start + bytes); nothing happens where
// the system offers no such hint. Never fails.
void AskForLargePages(void* start, std::size_t bytes);

}  // namespace platform
