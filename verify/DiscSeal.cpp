/*
 * Builds the map of disc paths to digests that a control file holds, and lists the important files
 * a disc lacks. Both start from the important-file list with its repeats removed. The map comes
 * from one tree walk, with digests supplied by a callback; the shorter overload passes one that
 * reads the disc.
 */
#include "verify/DiscSeal.h"

#include <algorithm>
#include <map>

#include "verify/Digest.h"
#include "verify/DiscTree.h"
#include "verify/ImportantFiles.h"

namespace verify {
namespace {

// Keeps list order; the match is exact, so spellings that differ only in letter case both stay.
std::vector<std::string> DistinctImportantFiles() {
    std::vector<std::string> distinct;
    for (const std::string& path : ImportantFiles()) {
        if (std::find(distinct.begin(), distinct.end(), path) == distinct.end()) {
            distinct.push_back(path);
        }
    }
    return distinct;
}

}  // namespace

std::vector<std::string> MissingImportantFiles(const platform::DiscFileSystem& disc) {
    std::vector<std::string> missing;
    for (const std::string& path : DistinctImportantFiles()) {
        if (!disc.FileExists(path)) {
            missing.push_back(path);
        }
    }
    return missing;
}

std::unique_ptr<persist::DMap> RecordedStateOfDisc(const platform::DiscFileSystem& disc) {
    return RecordedStateOfDisc(disc, [&](const std::string& discPath) {
        return LumoraCrypt::DigestOfPath(disc, discPath);
    });
}

std::unique_ptr<persist::DMap> RecordedStateOfDisc(
    const platform::DiscFileSystem& disc,
    const std::function<std::string(const std::string& discPath)>& digestOf) {
    // Case-folded path -> the important file's own spelling.
    std::map<std::string, std::string> importantSpelling;
    for (const std::string& path : DistinctImportantFiles()) {
        // When two spellings fold alike, emplace keeps the first.
        importantSpelling.emplace(platform::FoldCase(path), path);
    }
    auto state = std::make_unique<persist::DMap>();
    for (const DiscTreeEntry& entry : WalkDiscTree(disc)) {
        std::string key = entry.path;
        if (!entry.isFolder) {
            // With "Bin\App.exe" listed and "BIN\APP.EXE" on the disc, the key becomes
            // "Bin\App.exe".
            const auto important = importantSpelling.find(platform::FoldCase(entry.path));
            if (important != importantSpelling.end()) {
                key = important->second;
            }
        }
        // Must precede the move of the key below; an exception here discards the whole map.
        const std::string digest = digestOf(key);
        state->Put(persist::Atom::String(std::move(key)), persist::Atom::String(digest));
    }
    return state;
}

}  // namespace verify
