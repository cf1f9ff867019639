#include "verify/DiscTree.h"

#include <cstdint>
#include <set>
#include <system_error>
#include <utility>

#include "platform/DiscFile.h"
#include "verify/Stop.h"

namespace verify {
namespace {

class TreeWalk {
public:
    TreeWalk(const platform::DiscFileSystem& disc, std::stop_token stop)
        : disc_(disc), stop_(std::move(stop)) {}

    std::vector<DiscTreeEntry> Run() {
        Walk("");
        return std::move(entries_);
    }

private:
    // Links may lead back up the tree; each real folder is walked once. A folder that only a
    // link out of the disc reaches is not walked at all: the walk stays on the disc. Folders are
    // told apart by device and inode: resolving each folder's real path would cost a lookup per
    // component of every prefix, which grows with the cube of a deep tree's depth.
    bool FirstVisit(std::string_view folder) {
        const auto native = disc_.Resolve(folder);
        if (!native || !platform::FolderInsideDisc(disc_, folder)) {
            return false;
        }
        const platform::DiscEntryStatus status = disc_.Status(folder);
        return status.kind == platform::DiscEntryKind::Folder &&
               visited_.insert({status.device, status.inode}).second;
    }

    void Walk(const std::string& folder) {
        if (!FirstVisit(folder)) {
            return;
        }
        for (const platform::DiscEntry& entry : disc_.ListFolder(folder)) {
            ThrowIfStopRequested(stop_);
            if (IsSkippedInDiscTree(entry.name)) {
                continue;
            }
            std::string path = folder.empty() ? entry.name : folder + "\\" + entry.name;
            entries_.push_back({path, entry.isFolder, entry.isRegularFile});
            if (entry.isFolder) {
                Walk(path);
            }
        }
    }

    const platform::DiscFileSystem& disc_;
    std::stop_token stop_;
    std::set<std::pair<uint64_t, uint64_t>> visited_;
    std::vector<DiscTreeEntry> entries_;
};

}  // namespace

bool IsSkippedInDiscTree(std::string_view name) {
    return name.substr(0, 1) == "." || name == "registry.sig" || name == "registry.raw" ||
           name.substr(0, 8) == "keyspace";
}

std::vector<DiscTreeEntry> WalkDiscTree(const platform::DiscFileSystem& disc,
                                        std::stop_token stop) {
    return TreeWalk(disc, std::move(stop)).Run();
}

}  // namespace verify
