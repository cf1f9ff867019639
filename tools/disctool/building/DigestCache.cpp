/*
 * Takes digests of a tree's files early and later hands them out in place of reading the files
 * again, as long as size and modification time still match. Fill and DigestOf use the same folded
 * path as key, and nothing is locked, so Fill must be done before DigestOf is called.
 */
#include "tools/disctool/building/DigestCache.h"

#include <system_error>
#include <utility>
#include <vector>

#include "tools/disctool/building/ContentFolder.h"
#include "verify/Digest.h"
#include "verify/DiscTree.h"

namespace disctool {
namespace fs = std::filesystem;

void DigestCache::Fill(const fs::path& root, ProgressBar& bar,
                       const std::function<void()>& checkpoint) {
    const platform::DiscFileSystem disc(root);
    std::vector<verify::DiscTreeEntry> files;
    // Collected first so that the bar knows its total. Files the build writes, kArchive among
    // them, are left out.
    for (verify::DiscTreeEntry& entry : verify::WalkDiscTree(disc)) {
        if (!entry.isFolder && !IsWrittenByBuild(entry.path)) {
            files.push_back(std::move(entry));
        }
    }
    bar.Begin("digesting", static_cast<int64_t>(files.size()));
    for (const verify::DiscTreeEntry& file : files) {
        checkpoint();
        // The stamp is taken before the digest: if the file changes while it is being read, the
        // older stamp no longer matches and DigestOf reads it again.
        const auto stamp = Stamp(disc, file.path);
        if (stamp) {
            digests_[platform::FoldCase(file.path)] = {
                verify::LumoraCrypt::DigestOfPath(disc, file.path), *stamp};
        }
        bar.Update(static_cast<int64_t>(digests_.size()));
    }
    bar.End();
}

std::string DigestCache::DigestOf(const platform::DiscFileSystem& disc,
                                  const std::string& discPath) const {
    // A file that has no stamp now compares unequal to a stored one and is read afresh.
    const auto known = digests_.find(platform::FoldCase(discPath));
    if (known != digests_.end() && !IsWrittenByBuild(discPath) &&
        Stamp(disc, discPath) == known->second.stamp) {
        return known->second.digest;
    }
    return verify::LumoraCrypt::DigestOfPath(disc, discPath);
}

std::optional<DigestCache::FileStamp> DigestCache::Stamp(const platform::DiscFileSystem& disc,
                                                         const std::string& discPath) {
    const auto native = disc.Resolve(discPath);
    std::error_code error;
    if (!native || !fs::is_regular_file(*native, error)) {
        return std::nullopt;
    }
    FileStamp stamp{fs::file_size(*native, error), fs::last_write_time(*native, error)};
    return error ? std::nullopt : std::optional<FileStamp>(stamp);
}

}  // namespace disctool
