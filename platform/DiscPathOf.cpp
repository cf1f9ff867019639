#include <system_error>

#include "platform/DiscFileSystem.h"
#include "platform/Paths.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The listing's spelling of `name`: the name itself, else the first in another letter case.
std::optional<std::string> SpellingIn(const std::vector<DiscEntry>& listing,
                                      const std::string& name) {
    const std::string folded = FoldCase(name);
    std::optional<std::string> other;
    for (const DiscEntry& entry : listing) {
        if (entry.name == name) {
            return entry.name;
        }
        if (!other && FoldCase(entry.name) == folded) {
            other = entry.name;
        }
    }
    return other;
}

}  // namespace

std::optional<std::string> DiscFileSystem::DiscPathOf(const fs::path& native) const {
    std::error_code error;
    const fs::path file = fs::absolute(native, error).lexically_normal();
    const fs::path root = fs::absolute(root_, error);
    if (error) {
        return std::nullopt;
    }
    // The leading part of the path that is the root's folder. A drive name alone ("D:") is the
    // current folder on that drive, not the drive's root: it is passed over.
    fs::path leading;
    auto component = file.begin();
    bool atRoot = false;
    while (component != file.end() && !atRoot) {
        leading /= *component++;
        atRoot = leading.has_root_directory() && fs::equivalent(leading, root, error);
    }
    if (!atRoot) {
        return std::nullopt;
    }
    std::string discPath;
    for (; component != file.end(); ++component) {
        if (component->empty()) {
            continue;  // a trailing separator
        }
        const auto spelled = SpellingIn(ListFolder(discPath), ProgramPath(*component));
        if (!spelled) {
            return std::nullopt;
        }
        discPath += (discPath.empty() ? "" : "\\") + *spelled;
    }
    if (discPath.empty()) {
        return std::nullopt;
    }
    return discPath;
}

}  // namespace platform
