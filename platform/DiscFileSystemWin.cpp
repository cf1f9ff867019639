/*
 * Answers the same questions on Windows, where one attribute query replaces the search through
 * folders. The other lookups start from Resolve, which joins the path below the root and checks
 * that the entry exists. Status then opens the entry to learn its identity, the existence checks
 * read its attributes, and ListFolder enumerates it. No state changes after construction.
 */
#include <algorithm>

#include "platform/DiscFileSystem.h"
#include "platform/WideText.h"
#include "platform/WindowsNames.h"

namespace platform {
namespace fs = std::filesystem;

// The file system compares names without letter case itself: a disc path needs no listing to be
// resolved, and no listings are kept.
class DiscFileSystem::FolderListings {};

namespace {

// The attributes are those of a link itself, so one that leads nowhere still exists here.
bool EntryExists(const fs::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool HasAttribute(const fs::path& path, DWORD attribute) {
    const DWORD attributes = detail::EntryAttributes(path);
    // The failure value has every bit set, so without the first test a missing entry would seem to
    // have any attribute asked for.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

}  // namespace

// The root is made absolute once: the shell moves the process's current folder while it starts
// a document's program, and another thread may be reading the disc meanwhile.
DiscFileSystem::DiscFileSystem(fs::path root)
    : root_(fs::absolute(root.empty() ? fs::path(".") : std::move(root))) {}

std::optional<fs::path> DiscFileSystem::Resolve(std::string_view discPath) const {
    auto path = SpelledPath(discPath);
    if (!path || !EntryExists(*path)) {
        return std::nullopt;
    }
    // The caller's letter case is kept; the path may differ from the spelling stored in the
    // folder.
    return path;
}

DiscEntryStatus DiscFileSystem::Status(std::string_view discPath) const {
    const auto path = Resolve(discPath);
    if (!path) {
        return {};
    }
    // Opening follows links; the volume's serial number and the file index tell files apart.
    const HANDLE entry = CreateFileW(path->c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Folders get past this point only because of FILE_FLAG_BACKUP_SEMANTICS, without which
    // CreateFileW refuses to open them.
    if (entry == INVALID_HANDLE_VALUE) {
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = GetFileInformationByHandle(entry, &info) != 0;
    const DWORD type = GetFileType(entry);
    // Both queries need the open handle, and closing it before their results are judged covers
    // every return below.
    CloseHandle(entry);
    if (!read) {
        return {};
    }
    DiscEntryStatus status;
    // The folder test must come first, as a folder's handle also reports the disk type.
    status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? DiscEntryKind::Folder
                  : type == FILE_TYPE_DISK ? DiscEntryKind::RegularFile
                                           : DiscEntryKind::Other;
    status.device = info.dwVolumeSerialNumber;
    // The cast widens the high half before the shift: high 1 and low 2 give 0x100000002.
    status.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return status;
}

bool DiscFileSystem::FileExists(std::string_view discPath) const {
    const auto path = Resolve(discPath);
    if (!path) {
        return false;
    }
    const DWORD attributes = detail::EntryAttributes(*path);
    // An entry whose attributes cannot be read counts as absent.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DiscFileSystem::FolderExists(std::string_view discPath) const {
    const auto path = Resolve(discPath);
    return path && HasAttribute(*path, FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<DiscEntry> DiscFileSystem::ListFolder(std::string_view discPath) const {
    std::vector<DiscEntry> entries;
    const auto folder = Resolve(discPath);
    if (!folder || !HasAttribute(*folder, FILE_ATTRIBUTE_DIRECTORY)) {
        return entries;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW((*folder / L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return entries;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The search reports the attributes of the link, not of its target, so a reparse point is
        // asked about again by its path. If that fails, it is listed as no folder.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            isFolder = HasAttribute(*folder / name, FILE_ATTRIBUTE_DIRECTORY);
        }
        entries.push_back({detail::CodePageFromWide(name), isFolder});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Sorting follows the conversion, so the order is that of the code page bytes callers see, not
    // of the wide names.
    std::sort(entries.begin(), entries.end(),
              [](const DiscEntry& a, const DiscEntry& b) { return a.name < b.name; });
    return entries;
}

std::optional<fs::path> ResolveLetterCase(const fs::path& path) {
    if (!EntryExists(path)) {
        return std::nullopt;
    }
    // Returned as given, since the existence check above already matched it in any letter case.
    return path;
}

}  // namespace platform
