#pragma once

#include <string>
#include <string_view>

struct zip;

namespace platform {

// Reads a ZIP archive. Never changes the current directory. Extraction writes only inside the
// base directory, never through a link, and uses only the last component of a stored name.
class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Where extracted files go (program form, used as spelled).
    void SetBaseDirectory(std::string programDir);
    const std::string& BaseDirectory() const { return baseDirectory_; }

    // Opens the archive (program form; letter case resolved), closing any open one first. Throws
    // platform::Error when the file does not exist or is no readable archive.
    void SetFileName(std::string programPath);
    const std::string& FileName() const { return fileName_; }

    // Closes this archive and takes over the one `opened` holds open, with its file name;
    // `opened` is left closed. The base directory stays.
    void TakeOver(ZipArchive& opened);

    bool IsOpen() const { return archive_ != nullptr; }
    int EntryCount() const;                  // 0 when none is open
    std::string EntryName(int index) const;  // the stored name; throws platform::Error

    // The index of the entry whose whole stored name equals `name`, ASCII letters compared
    // without case; -1 when there is none or no archive is open.
    int FindEntry(std::string_view name) const;

    // Extracts one entry into a new file with a unique name in the base directory (created
    // exclusively, never through a link, mode 0600) and returns its program-form path, so that
    // the caller can rename it to its final name. No password. Throws platform::Error (the
    // partial file removed) when no archive is open, the index is bad, or reading or writing
    // fails.
    std::string ExtractToNewFile(int index);

    // Extracts one entry into the base directory under the last component of its stored name,
    // replacing an existing file (the link itself, not its target). Returns the program-form
    // path. Throws platform::Error as ExtractToNewFile does, and for a name without a usable
    // last component ("", ".", "..").
    std::string Extract(int index);

    void Close();

private:
    std::string baseDirectory_;
    std::string fileName_;
    zip* archive_ = nullptr;
};

// The last component of a stored name: what follows the last "/" or "\".
std::string StoredNameLastComponent(std::string_view storedName);

}  // namespace platform
