// Copying the content folder's tree to the disc being built.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace disctool {

struct TreeCopyCount {
    int64_t files = 0;
    int64_t bytes = 0;
};

// What CopyTree would copy: files and bytes (links followed, the excluded names left out).
TreeCopyCount CountTree(const std::filesystem::path& source,
                        const std::set<std::string>& excludedTopLevel);

// Copies every file and folder below `source` into the existing, empty folder `target`,
// except the top-level entries whose case-folded names are in `excludedTopLevel`. A link is
// copied as what it points to (a folder reached twice through links is copied once); a pipe,
// socket or device is refused. The copies are new regular files and folders of our own, so
// nothing later written into `target` can pass through a link. `copied` is called after each
// file with its size. Throws std::runtime_error naming the entry.
void CopyTree(const std::filesystem::path& source, const std::filesystem::path& target,
              const std::set<std::string>& excludedTopLevel,
              const std::function<void(int64_t bytes)>& copied);

}  // namespace disctool
