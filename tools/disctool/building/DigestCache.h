// The digests of a disc's files taken while the build is still busy elsewhere, so that the seal
// reads again only what was written after them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/DiscFileSystem.h"
#include "tools/disctool/io/ProgressBar.h"

namespace disctool {

// Digests of the copied files and the archive, taken while the index is still being built. An
// entry is used only while the file keeps the size and modification time it had when it was
// digested; the files the build writes itself (IsWrittenByBuild) are never taken from it.
class DigestCache {
public:
    // Digests every file below `root` but those the build writes; `checkpoint` is called before
    // each file, and what it throws ends the fill.
    void Fill(const std::filesystem::path& root, ProgressBar& bar,
              const std::function<void()>& checkpoint);

    // The file's digest: the one taken, while the file is as it was then; else read afresh.
    std::string DigestOf(const platform::DiscFileSystem& disc, const std::string& discPath) const;

private:
    struct FileStamp {
        uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        bool operator==(const FileStamp&) const = default;
    };
    struct Known {
        std::string digest;
        FileStamp stamp;
    };

    static std::optional<FileStamp> Stamp(const platform::DiscFileSystem& disc,
                                          const std::string& discPath);

    std::map<std::string, Known> digests_;  // by the case-folded disc path
};

}  // namespace disctool
