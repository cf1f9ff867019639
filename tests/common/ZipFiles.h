#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tests {

// (stored name, content); a name ending in "/" is a folder entry.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

struct ZipOptions {
    // Mark the names as UTF-8 in the archive (general purpose bit 11); raw bytes otherwise.
    bool utf8Names = true;
    // Store the entries uncompressed, so that a test can find and damage their bytes.
    bool stored = false;
};

// Writes a real ZIP archive (libzip) holding the entries in order, making its folders; throws
// when it cannot.
void MakeZip(const std::filesystem::path& file, const ZipEntries& entries,
             const ZipOptions& options = {});

}  // namespace tests
