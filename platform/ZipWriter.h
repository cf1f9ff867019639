#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct zip;

namespace platform {

// Writes a new ZIP archive that ZipArchive reads. The archive appears under its name only when
// Close() succeeds (the library writes a temporary file beside it and renames it); a writer
// destroyed before that leaves nothing behind.
class ZipWriter {
public:
    // Creates `archive`, which must not exist yet. Throws platform::Error.
    explicit ZipWriter(const std::filesystem::path& archive);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds the regular file `source` under `storedName` (UTF-8), deflated. The file is read
    // only when the archive is closed. Throws platform::Error.
    void AddFile(const std::string& storedName, const std::filesystem::path& source);

    // Writes the archive, telling `progress` the share done (0 to 1) now and then; when it
    // returns false the writing is given up. Throws platform::Error naming the archive (also
    // when given up).
    void Close(const std::function<bool(double)>& progress = {});

private:
    std::filesystem::path path_;
    zip* archive_ = nullptr;
};

}  // namespace platform
