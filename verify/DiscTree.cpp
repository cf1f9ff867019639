#include "verify/DiscTree.h"

#include <set>
#include <system_error>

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
    // link out of the disc reaches is not walked at all: the walk stays on the disc.
    bool FirstVisit(std::string_view folder) {
        const auto native = disc_.Resolve(folder);
        if (!native || !platform::FolderInsideDisc(disc_, folder)) {
            return false;
        }
        std::error_code error;
        const auto real = std::filesystem::canonical(*native, error);
        return !error && visited_.insert(real).second;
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
    std::set<std::filesystem::path> visited_;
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
