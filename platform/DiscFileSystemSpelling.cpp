// A disc path as spelled below the root, the same on every system: each side supplies its
// NativePath, which turns a component into the name its system calls take.
#include "platform/DiscComponents.h"
#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// `base` with the disc path's components below it, nullopt when the path would leave it.
std::optional<fs::path> SpelledBelow(const fs::path& base, std::string_view discPath) {
    const auto components = detail::DiscComponents(discPath);
    if (!components) {
        return std::nullopt;
    }
    fs::path path = base;
    for (const std::string& component : *components) {
        path /= NativePath(component);
    }
    return path;
}

}  // namespace

std::optional<fs::path> DiscFileSystem::SpelledPath(std::string_view discPath) const {
    return SpelledBelow(root_, discPath);
}

std::optional<fs::path> DiscFileSystem::SpelledRelative(std::string_view discPath) const {
    return SpelledBelow(fs::path(), discPath);
}

}  // namespace platform
