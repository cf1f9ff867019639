#pragma once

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
};

// The disc as the program sees it: paths relative to the root, backslash-separated, letter case
// resolved as Windows does. No lookup ever leaves the root. Never changes the current directory.
// Safe from several threads at once; copies share the listings of folders that a lookup in
// another letter case has read (each checked against the folder's modification time).
class DiscFileSystem {
public:
    // An empty root stands for the current directory (Root() is then ".").
    explicit DiscFileSystem(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    // The native path of an existing entry. A component that does not exist as spelled is
    // matched without regard to letter case (exact spelling preferred, then the first in byte
    // order). Empty components and "." are skipped, so "" is the root itself. nullopt when no
    // entry matches, or when the path is absolute ("\x", "/x"), names a drive ("C:"), holds a
    // ".." component or a NUL byte.
    std::optional<std::filesystem::path> Resolve(std::string_view discPath) const;

    bool FileExists(std::string_view discPath) const;    // a regular file (links followed)
    bool FolderExists(std::string_view discPath) const;  // a directory (links followed)

    // The entries of a folder, sorted by name; empty when the folder does not exist.
    std::vector<DiscEntry> ListFolder(std::string_view discPath) const;

    class FolderListings;

private:
    std::optional<std::filesystem::path> FindComponent(const std::filesystem::path& folder,
                                                       const std::string& component) const;
    std::optional<std::filesystem::path> SpelledPath(std::string_view discPath) const;

    std::filesystem::path root_;
    std::shared_ptr<FolderListings> listings_;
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
