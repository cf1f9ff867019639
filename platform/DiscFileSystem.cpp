/*
 * Turns disc paths into native paths on a system whose file names are case-sensitive, and answers
 * what lies there. Resolve first tries the path as spelled and only then walks down from the root,
 * asking FindComponent for each component; that in turn falls back on the folder listings kept in
 * memory. Status tries a plain stat before it calls Resolve, and the two existence checks rest on
 * Status. The listings and the root's descriptor sit behind shared pointers, each with its own
 * mutex, so copies of a DiscFileSystem use them together. ResolveLetterCase stands apart and reads
 * folders afresh.
 */
#include "platform/DiscFileSystem.h"
#include "platform/DiscComponents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace platform {
namespace fs = std::filesystem;

namespace {

// The link itself is examined, not its target, so a link that leads nowhere still counts as an
// entry.
bool EntryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The entry of `folder` named `component` as spelled, else the first in byte order whose name
// folds to the same text.
std::optional<fs::path> FindComponentByListing(const fs::path& folder,
                                               const std::string& component) {
    fs::path exact = folder / component;
    if (EntryExists(exact)) {
        return exact;
    }
    const std::string wanted = FoldCase(component);
    std::optional<std::string> best;
    std::error_code error;
    // An empty folder is listed as ".", yet the result is joined to the empty path, so a relative
    // path stays free of a "./" prefix.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
         !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // The cheap byte comparison comes first and spares folding names that could not win. For
        // "readme" in a folder with "ReadMe" and "README", "README" wins, since 'E' sorts before
        // 'e'.
        if ((!best || name < *best) && FoldCase(name) == wanted) {
            best = std::move(name);
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return folder / *best;
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

// For each folder read so far: its modification time and, for each folded name, the first name in
// byte order that folds to it.
class DiscFileSystem::FolderListings {
public:
    std::optional<std::string> Find(const fs::path& folder, const std::string& folded) {
        struct stat info {};
        // The time is taken before the folder is read. Taken afterwards, it could hide an entry
        // added during the read, and the stale listing would pass as current.
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return std::nullopt;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        Listing& listing = listings_[folder.string()];
        // Any difference counts, not just a later time, so a folder whose time moved backwards is
        // read again too.
        if (!listing.read || listing.modified.tv_sec != info.st_mtim.tv_sec ||
            listing.modified.tv_nsec != info.st_mtim.tv_nsec) {
            Read(folder, listing);
            listing.modified = info.st_mtim;
        }
        const auto it = listing.names.find(folded);
        if (it == listing.names.end()) {
            return std::nullopt;
        }
        return it->second;
    }

private:
    struct Listing {
        // Tells a listing just created by the map lookup from one read and found empty.
        bool read = false;
        timespec modified{};
        std::unordered_map<std::string, std::string> names;
    };

    static void Read(const fs::path& folder, Listing& listing) {
        listing.names.clear();
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            std::string name = it->path().filename().string();
            // try_emplace leaves an earlier name in place and hands back its slot; the smaller
            // name then takes it, so the outcome does not depend on the order in which the system
            // lists entries.
            auto [slot, added] = listing.names.try_emplace(FoldCase(name), name);
            if (!added && name < slot->second) {
                slot->second = std::move(name);
            }
        }
        listing.read = true;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
};

// The root's descriptor, opened at the first use that finds the root.
class DiscFileSystem::OpenedRoot {
public:
    // Runs when the last copy sharing this object goes, so a descriptor handed out by Get must not
    // be closed by its caller or used beyond that.
    ~OpenedRoot() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int Get(const fs::path& root) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A failed open leaves -1 here, which is what makes the next call try again.
        if (fd_ < 0) {
            fd_ = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        return fd_;
    }

private:
    std::mutex mutex_;
    int fd_ = -1;
};

// An empty root is the current directory: "." lets its folders be listed like any other.
DiscFileSystem::DiscFileSystem(fs::path root)
    : root_(root.empty() ? fs::path(".") : std::move(root)),
      listings_(std::make_shared<FolderListings>()),
      openedRoot_(std::make_shared<OpenedRoot>()) {}

int DiscFileSystem::RootDescriptor() const {
    return openedRoot_->Get(root_);
}

std::optional<fs::path> DiscFileSystem::FindComponent(const fs::path& folder,
                                                      const std::string& component) const {
    fs::path exact = folder / component;
    // A name spelled exactly is found without reading or locking any listing.
    if (EntryExists(exact)) {
        return exact;
    }
    auto name = listings_->Find(folder, FoldCase(component));
    if (!name) {
        return std::nullopt;
    }
    return folder / *name;
}

std::optional<fs::path> DiscFileSystem::Resolve(std::string_view discPath) const {
    const auto components = detail::DiscComponents(discPath);
    if (!components) {
        return std::nullopt;
    }
    auto spelled = SpelledPath(discPath);
    if (spelled && EntryExists(*spelled)) {
        return spelled;  // as spelled: one lookup
    }
    // For "Data\Intro.bin" on a disc holding "data/INTRO.BIN", the first round moves from the root
    // to "data" and the second to "data/INTRO.BIN".
    fs::path current = root_;
    for (size_t i = 0; i < components->size(); ++i) {
        if (!IsFolder(current)) {
            return std::nullopt;
        }
        auto next = FindComponent(current, (*components)[i]);
        if (!next) {
            return std::nullopt;
        }
        current = std::move(*next);
    }
    // With no components the loop checks nothing, so the root's own existence is tested here.
    if (components->empty() && !EntryExists(current)) {
        return std::nullopt;
    }
    return current;
}

namespace {

DiscEntryStatus StatusOf(const struct stat& info) {
    DiscEntryStatus status;
    status.kind = S_ISDIR(info.st_mode)   ? DiscEntryKind::Folder
                  : S_ISREG(info.st_mode) ? DiscEntryKind::RegularFile
                                          : DiscEntryKind::Other;
    status.device = static_cast<uint64_t>(info.st_dev);
    status.inode = static_cast<uint64_t>(info.st_ino);
    return status;
}

}  // namespace

DiscEntryStatus DiscFileSystem::Status(std::string_view discPath) const {
    const auto spelled = SpelledPath(discPath);
    if (!spelled) {
        return {};
    }
    struct stat info {};
    if (stat(spelled->c_str(), &info) == 0) {
        return StatusOf(info);  // the usual case, in one system call
    }
    // Another letter case, or a link that leads nowhere.
    const auto path = Resolve(discPath);
    // Resolve accepts a link without a target, but stat follows it and fails, so such an entry has
    // kind None.
    if (!path || stat(path->c_str(), &info) != 0) {
        return {};
    }
    return StatusOf(info);
}

bool DiscFileSystem::FileExists(std::string_view discPath) const {
    return Kind(discPath) == DiscEntryKind::RegularFile;
}

bool DiscFileSystem::FolderExists(std::string_view discPath) const {
    return Kind(discPath) == DiscEntryKind::Folder;
}

std::vector<DiscEntry> DiscFileSystem::ListFolder(std::string_view discPath) const {
    std::vector<DiscEntry> entries;
    const auto folder = Resolve(discPath);
    if (!folder || !IsFolder(*folder)) {
        return entries;
    }
    std::error_code error;
    for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's error: an entry whose kind cannot be told is listed with both
        // flags false instead of ending the listing.
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError);
        const bool isRegularFile = !isFolder && it->is_regular_file(kindError);
        entries.push_back({it->path().filename().string(), isFolder, isRegularFile});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DiscEntry& a, const DiscEntry& b) { return a.name < b.name; });
    return entries;
}

std::optional<fs::path> ResolveLetterCase(const fs::path& path) {
    if (EntryExists(path)) {
        return path;
    }
    // Empty for a relative path, which FindComponentByListing takes as the current directory.
    fs::path current = path.root_path();
    for (const fs::path& part : path.relative_path()) {
        const std::string component = part.string();
        if (component.empty() || component == "." || component == "..") {
            current /= part;  // kept as the system reads it
            continue;
        }
        // An empty path is no folder to IsFolder, so a relative path's first component must skip
        // this test.
        if (!current.empty() && !IsFolder(current)) {
            return std::nullopt;
        }
        auto next = FindComponentByListing(current, component);
        if (!next) {
            return std::nullopt;
        }
        current = std::move(*next);
    }
    // Parts such as ".." were appended without a lookup, so the finished path may still name
    // nothing.
    if (!EntryExists(current)) {
        return std::nullopt;
    }
    return current;
}

}  // namespace platform
