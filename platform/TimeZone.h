#pragma once

#include <filesystem>

namespace platform {

// When TZ is unset and `systemZone` (the C library's default, /etc/localtime) is a link into
// the system's zone folder, sets TZ to that zone's name: the same zone, but the C library then
// reads it once instead of asking for the file again at every mktime (the archive reader does
// one per entry: thousands on a full disc). Leaves everything else as it is. Call it before any
// thread is started: it changes the environment.
void NameTheSystemTimeZone(const std::filesystem::path& systemZone = "/etc/localtime");

}  // namespace platform
