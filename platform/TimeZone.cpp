#include "platform/TimeZone.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

void NameTheSystemTimeZone(const fs::path& systemZone) {
    if (std::getenv("TZ") != nullptr) {
        return;
    }
    // The folder in which the C library looks up a zone by its name.
    constexpr std::string_view kZoneFolder = "/usr/share/zoneinfo/";
    std::error_code error;
    const fs::path target = fs::read_symlink(systemZone, error);
    if (error) {
        return;  // a copy of a zone's file, or none: nothing names it
    }
    const std::string zone = (systemZone.parent_path() / target).lexically_normal().string();
    if (zone.size() <= kZoneFolder.size() || zone.rfind(kZoneFolder, 0) != 0 ||
        !fs::is_regular_file(zone, error)) {
        return;
    }
    setenv("TZ", zone.c_str() + kZoneFolder.size(), 0);
}

}  // namespace platform
