#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DiscFileSystem.h"

namespace verify {

// One entry found by the walk of the disc tree.
struct DiscTreeEntry {
    std::string path;  // relative to the disc root, backslash-separated
    bool isFolder = false;
    bool isRegularFile = false;  // links followed, like isFolder

    // The form in which the verification lists it: a folder with ">" before its path.
    std::string ListingText() const { return isFolder ? ">" + path : path; }
};

// Whether the walk passes over an entry of this name (in every folder, letter case significant):
// names beginning with ".", "registry.sig", "registry.raw", names beginning with "keyspace".
bool IsSkippedInDiscTree(std::string_view name);

// Every entry below the disc root, depth first: each folder's entries in name order, a folder
// listed before its contents. A folder reached a second time (through a link) is not walked
// again. Throws StopRequested when `stop` is requested.
std::vector<DiscTreeEntry> WalkDiscTree(const platform::DiscFileSystem& disc,
                                        std::stop_token stop = {});

}  // namespace verify
