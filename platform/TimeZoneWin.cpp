#include "platform/TimeZone.h"

namespace platform {

// The Windows C library takes the zone from the system once; there is nothing to name.
void NameTheSystemTimeZone(const std::filesystem::path&) {}

}  // namespace platform
