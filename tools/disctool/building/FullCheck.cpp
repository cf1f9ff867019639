/*
 * Compares a disc with its recorded state in both directions. The record is first copied into a
 * list, which then drives two passes: one adds up file sizes for the progress bar, the other sorts
 * entries into missing or changed. Important files and a walk of the disc tree follow, both
 * matched against the case-folded set of recorded paths that the first pass fills.
 */
#include "tools/disctool/building/FullCheck.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "verify/Digest.h"
#include "verify/DiscTree.h"
#include "verify/ImportantFiles.h"

namespace disctool {
namespace {

struct RecordedEntry {
    std::string path;
    std::string digest;
};

// Gives 0 when the path does not resolve or its size cannot be read. The size feeds only the
// progress bar, so a 0 here never alters the verdict.
int64_t FileSize(const platform::DiscFileSystem& disc, const std::string& path) {
    const auto native = disc.Resolve(path);
    if (!native) {
        return 0;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(*native, error);
    return error ? 0 : static_cast<int64_t>(size);
}

}  // namespace

FullCheckResult CheckDiscFully(const platform::DiscFileSystem& disc, const persist::DMap& state,
                               ProgressBar& bar, std::ostream& problems) {
    // Copying the whole record first lets a malformed entry throw before the bar starts or any
    // file is digested.
    std::vector<RecordedEntry> recorded;
    for (persist::DIterator at = state.Start(); !at.AtEnd(); at.Advance()) {
        // Both must be 8-bit strings; anything else is a damaged control file and throws.
        recorded.push_back({at.Key().AsString(), at.Value().AsString()});
    }

    FullCheckResult result;
    result.recordedEntries = recorded.size();
    // The disc's lookups ignore letter case, so the record is matched the same way.
    std::set<std::string> recordedFolded;
    int64_t totalBytes = 0;
    for (const RecordedEntry& entry : recorded) {
        recordedFolded.insert(platform::FoldCase(entry.path));
        if (disc.FileExists(entry.path)) {
            totalBytes += FileSize(disc, entry.path);
        }
    }

    bar.Begin("checking digests", totalBytes);
    int64_t doneBytes = 0;
    for (const RecordedEntry& entry : recorded) {
        if (disc.FolderExists(entry.path)) {
            // A folder has no content to digest, so it must carry the fixed folder digest; a
            // folder standing where a file was recorded lands in `changed`.
            if (entry.digest != verify::LumoraCrypt::kFolderDigest) {
                result.changed.push_back(entry.path);
            }
        } else if (disc.FileExists(entry.path)) {
            const int64_t size = FileSize(disc, entry.path);
            // Stays empty when digesting throws, so the comparison below fails against any
            // non-empty recorded digest and the check goes on to the next entry.
            std::string digest;
            try {
                digest = verify::LumoraCrypt::DigestOfPath(disc, entry.path);
            } catch (const std::exception& error) {
                problems << "disctool: cannot digest " << entry.path << ": " << error.what()
                         << '\n';
            }
            if (digest != entry.digest) {
                result.changed.push_back(entry.path);
            }
            // Counted even after a failed digest, so that the bar still reaches its total.
            doneBytes += size;
            bar.Update(doneBytes);
        } else {
            result.missing.push_back(entry.path);
        }
    }
    bar.End();

    // An important file that is neither recorded nor on the disc fails the program's check
    // as surely as a recorded one that has gone.
    for (const std::string& path : verify::ImportantFiles()) {
        // Recorded paths were already judged in the loop above; the search of `missing` keeps a
        // path listed twice from being reported twice.
        if (!recordedFolded.contains(platform::FoldCase(path)) && !disc.FileExists(path) &&
            std::find(result.missing.begin(), result.missing.end(), path) == result.missing.end()) {
            result.missing.push_back(path);
        }
    }
    for (const verify::DiscTreeEntry& entry : verify::WalkDiscTree(disc)) {
        if (!recordedFolded.contains(platform::FoldCase(entry.path))) {
            result.unrecorded.push_back(entry.path);
        }
    }
    std::sort(result.missing.begin(), result.missing.end());
    std::sort(result.changed.begin(), result.changed.end());
    std::sort(result.unrecorded.begin(), result.unrecorded.end());
    return result;
}

}  // namespace disctool
