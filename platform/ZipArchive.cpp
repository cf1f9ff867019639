/*
 * Opens a ZIP archive read-only through libzip, looks its entries up by index or name, and copies
 * single entries to disk. The libzip handle is the shared state: a null handle means closed, and
 * each open or takeover first closes what was held. Extraction runs in two stages: the entry's
 * bytes go into a freshly created file in the base directory, and Extract then renames that file
 * to its final name. Failures surface as exceptions, after the unfinished file has been removed.
 */
#include "platform/ZipArchive.h"

#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/DiscFileSystem.h"
#include "platform/Error.h"
#include "platform/ExtractFile.h"
#include "platform/Paths.h"
#include "platform/ZipErrorText.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Folds only A to Z, so "README.TXT" equals "readme.txt", while bytes outside ASCII must match
// exactly and the result does not depend on the locale.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

struct EntryCloser {
    void operator()(zip_file_t* file) const {
        if (file != nullptr) {
            zip_fclose(file);
        }
    }
};

// write() may take fewer bytes than offered: if 4096 of 65536 are taken, the loop goes on with the
// remaining 61440. A call interrupted by a signal is repeated; after any other error errno still
// holds the cause for the caller's message.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

std::string StoredNameLastComponent(std::string_view storedName) {
    // Both separators count, so "docs\a/b.txt" gives "b.txt". A name that ends in a separator
    // gives an empty string, which Extract refuses.
    const size_t slash = storedName.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? storedName : storedName.substr(slash + 1));
}

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() {
    Close();
}

void ZipArchive::SetBaseDirectory(std::string programDir) {
    baseDirectory_ = std::move(programDir);
}

void ZipArchive::SetFileName(std::string programPath) {
    Close();
    // Stored before the checks because their messages quote it. After a throw the object is
    // closed, but FileName() already gives the new path.
    fileName_ = std::move(programPath);
    const fs::path native = NativePath(fileName_);
    const auto existing = ResolveLetterCase(native);
    std::error_code error;
    if (!existing || !fs::is_regular_file(*existing, error)) {
        throw Error("The archive " + fileName_ + " does not exist.");
    }
    int code = 0;
    zip_t* archive = zip_open(detail::ZipFileName(*existing).c_str(), ZIP_RDONLY, &code);
    if (archive == nullptr) {
        throw Error("The archive " + fileName_ +
                    " cannot be opened: " + detail::ZipErrorText(code));
    }
    archive_ = archive;
}

void ZipArchive::TakeOver(ZipArchive& opened) {
    // Without this test, taking over from itself would close the very archive it is meant to keep.
    if (&opened == this) {
        return;
    }
    Close();
    fileName_ = std::move(opened.fileName_);
    archive_ = std::exchange(opened.archive_, nullptr);
    opened.fileName_.clear();
}

int ZipArchive::EntryCount() const {
    if (archive_ == nullptr) {
        return 0;
    }
    return static_cast<int>(zip_get_num_entries(archive_, 0));
}

std::string ZipArchive::EntryName(int index) const {
    // A closed archive has an entry count of 0, so this check also rejects every index when
    // archive_ is null.
    if (index < 0 || index >= EntryCount()) {
        throw Error("The archive " + fileName_ + " has no entry " + std::to_string(index) + ".");
    }
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(index), 0);
    if (name == nullptr) {
        throw Error("The archive " + fileName_ + ": " + zip_strerror(archive_));
    }
    return name;
}

int ZipArchive::FindEntry(std::string_view name) const {
    const int count = EntryCount();
    for (int i = 0; i < count; ++i) {
        const char* stored = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        // Entries whose name libzip cannot give are skipped. When several names match, the lowest
        // index wins.
        if (stored != nullptr && EqualIgnoringAsciiCase(stored, name)) {
            return i;
        }
    }
    return -1;
}

std::string ZipArchive::ExtractToNewFile(int index) {
    if (archive_ == nullptr) {
        throw Error("No archive is open.");
    }
    const std::string storedName = EntryName(index);
    // The base directory exactly as spelled: it is the private temporary directory, made under
    // that name; a look-alike in another letter case (after the private one went away) may
    // belong to someone else.
    const fs::path folder = NativePath(baseDirectory_.empty() ? "." : baseDirectory_);

    std::unique_ptr<zip_file_t, EntryCloser> entry(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
    if (!entry) {
        throw Error("The entry " + storedName + " of " + fileName_ +
                    " cannot be read: " + zip_strerror(archive_));
    }

    // Created exclusively, so a link planted under the chosen name makes it pick another name
    // instead of writing through the link.
    fs::path templ;
    const int fd = detail::CreateFreshFile(folder, templ);
    if (fd < 0) {
        throw Error("Cannot create a file in " + baseDirectory_ + ": " + std::strerror(errno));
    }
    // For failures while fd is still open. The reason arrives as a finished string, so close() and
    // RemoveFile() cannot change the errno it was made from. The entry, if still held, is closed
    // by its unique_ptr as the exception leaves.
    auto fail = [&](const std::string& reason) {
        close(fd);
        detail::RemoveFile(templ);
        throw Error("The entry " + storedName + " of " + fileName_ +
                    " cannot be extracted: " + reason);
    };
    std::vector<char> block(64 * 1024);
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), block.data(), block.size());
        if (got < 0) {
            fail(zip_file_strerror(entry.get()));
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(fd, block.data(), static_cast<size_t>(got))) {
            fail(std::strerror(errno));
        }
    }
    // Closing the entry checks its CRC.
    const int closeResult = zip_fclose(entry.release());
    // The entry was released from its unique_ptr before closing, so fail() does not lead to a
    // second zip_fclose.
    if (closeResult != 0) {
        fail(detail::ZipErrorText(closeResult));
    }
    // A delayed write error may be reported only here. fail() is not used, since it would close
    // the descriptor again.
    if (close(fd) != 0) {
        detail::RemoveFile(templ);
        throw Error("The entry " + storedName + " of " + fileName_ +
                    " cannot be extracted: " + std::strerror(errno));
    }
    return ProgramPath(templ);
}

std::string ZipArchive::Extract(int index) {
    const std::string name = StoredNameLastComponent(EntryName(index));
    if (name.empty() || name == "." || name == "..") {
        throw Error("The entry " + EntryName(index) + " of " + fileName_ + " names no file.");
    }
    // The whole entry is written before the target name is touched, so a failed extraction leaves
    // an existing file of that name as it was.
    const std::string extracted = ExtractToNewFile(index);
    const fs::path from = NativePath(extracted);
    const fs::path to = from.parent_path() / NativePath(name);
    if (!detail::ReplaceByRename(from, to)) {
        // Taken before RemoveFile, which may overwrite errno.
        const std::string reason = std::strerror(errno);
        detail::RemoveFile(from);
        throw Error("The entry " + name + " of " + fileName_ + " cannot be extracted: " + reason);
    }
    return ProgramPath(to);
}

void ZipArchive::Close() {
    if (archive_ != nullptr) {
        // Discarding frees the handle without writing anything back. The null afterwards makes
        // repeated calls harmless, the destructor's included.
        zip_discard(archive_);
        archive_ = nullptr;
    }
}

}  // namespace platform
