#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A disc entry found in a folder listing. `name` is the native name (system code page).
struct DiscEntry {
    std::string name;
    bool isFolder = false;
    bool isRegularFile = false;  // links followed, like isFolder
};

// What a disc path names, links followed.
enum class DiscEntryKind { None, Folder, RegularFile, Other };

struct DiscEntryStatus {
    DiscEntryKind kind = DiscEntryKind::None;
    // Which file it is. On a disc image inode numbers follow the order of the files' data, so
    // reads sorted by them seek least.
    uint64_t device = 0;
    uint64_t inode = 0;
};

// Whether `a`'s data comes before `b`'s on the disc: the order in which reads seek least.
inline bool StoredBefore(const DiscEntryStatus& a, const DiscEntryStatus& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
}

// The disc as the program sees it: paths relative to the root, backslash-separated, letter case
// resolved as Windows does. No lookup ever leaves the root. Never changes the current directory.
// Safe from several threads at once; copies share the listings of folders that a lookup in
// another letter case has read (each checked against the folder's modification time).
class DiscFileSystem {
public:
    // An empty root stands for the current directory (Root() is then "."). On Windows the root
    // is made absolute at construction: the shell moves the current directory for a moment
    // while it starts a document's program.
    explicit DiscFileSystem(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    // The native path of an existing entry. A component that does not exist as spelled is
    // matched without regard to letter case (exact spelling preferred, then the first in byte
    // order). Empty components and "." are skipped, so "" is the root itself. nullopt when no
    // entry matches, or when the path is absolute ("\x", "/x"), names a drive ("C:"), holds a
    // ".." component or a NUL byte.
    std::optional<std::filesystem::path> Resolve(std::string_view discPath) const;

    // One system call for a path spelled as on the disc.
    DiscEntryStatus Status(std::string_view discPath) const;
    DiscEntryKind Kind(std::string_view discPath) const { return Status(discPath).kind; }
    bool FileExists(std::string_view discPath) const;    // a regular file (links followed)
    bool FolderExists(std::string_view discPath) const;  // a directory (links followed)

    // The path below the root as spelled (letter case not resolved; it may not exist), or
    // nullopt when it would leave the root, as Resolve's rules say.
    std::optional<std::filesystem::path> SpelledRelative(std::string_view discPath) const;
    // The root, opened once (O_PATH) and shared by the copies, for opening entries beneath it;
    // -1 with errno set when it cannot be opened (tried again at the next call).
    int RootDescriptor() const;

    // The disc path of a native path (absolute, or relative to the current directory) that
    // lies below the root, its components spelled as the folders' listings spell them (exact
    // spelling preferred, then the first match in another letter case in byte order), as the
    // verification's walk records them; nullopt for a path outside the root, the root itself,
    // or a component that no listing holds. The root is recognised however the path reaches it
    // (through a link, in other letter case).
    std::optional<std::string> DiscPathOf(const std::filesystem::path& native) const;

    // The entries of a folder, sorted by name; empty when the folder does not exist.
    std::vector<DiscEntry> ListFolder(std::string_view discPath) const;

    class FolderListings;
    class OpenedRoot;

private:
    std::optional<std::filesystem::path> FindComponent(const std::filesystem::path& folder,
                                                       const std::string& component) const;
    // The native path as spelled below the root, when the disc path stays inside it.
    std::optional<std::filesystem::path> SpelledPath(std::string_view discPath) const;

    std::filesystem::path root_;
    std::shared_ptr<FolderListings> listings_;
    std::shared_ptr<OpenedRoot> openedRoot_;
};

// Resolves the letter case of an absolute or relative native path component by component, as
// Windows would: an existing path is returned unchanged; otherwise each missing component is
// looked up in its folder ignoring case. nullopt when some component has no match. Unlike
// DiscFileSystem::Resolve this does not confine the path.
std::optional<std::filesystem::path> ResolveLetterCase(const std::filesystem::path& path);

// The simple case fold of a UTF-8 name (ill-formed bytes kept as they are), used to compare
// names without regard to letter case.
std::string FoldCase(std::string_view name);

}  // namespace platform
