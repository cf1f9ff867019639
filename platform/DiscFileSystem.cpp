#include "platform/DiscFileSystem.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace platform {
namespace fs = std::filesystem;

namespace {

bool EntryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The entry of `folder` named `component` as spelled, else the first in byte order whose name
// folds to the same text.
std::optional<fs::path> FindComponent(const fs::path& folder, const std::string& component) {
    fs::path exact = folder / component;
    if (EntryExists(exact)) {
        return exact;
    }
    const std::string wanted = FoldCase(component);
    std::optional<std::string> best;
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
         !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if ((!best || name < *best) && FoldCase(name) == wanted) {
            best = std::move(name);
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return folder / *best;
}

// Splits a disc path into its components; nullopt when it would leave the root.
std::optional<std::vector<std::string>> DiscComponents(std::string_view discPath) {
    if (!discPath.empty() && (discPath.front() == '\\' || discPath.front() == '/')) {
        return std::nullopt;  // absolute
    }
    if (discPath.find(':') != std::string_view::npos) {
        return std::nullopt;  // a drive ("C:", "C:x"); no Windows name holds a colon
    }
    if (discPath.find('\0') != std::string_view::npos) {
        return std::nullopt;  // the system would cut the name there: "..\0x" is ".."
    }
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= discPath.size()) {
        size_t end = discPath.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = discPath.size();
        }
        const std::string_view component = discPath.substr(start, end - start);
        if (component == "..") {
            return std::nullopt;
        }
        if (!component.empty() && component != ".") {
            components.emplace_back(component);
        }
        start = end + 1;
    }
    return components;
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

DiscFileSystem::DiscFileSystem(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> DiscFileSystem::Resolve(std::string_view discPath) const {
    const auto components = DiscComponents(discPath);
    if (!components) {
        return std::nullopt;
    }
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
    if (components->empty() && !EntryExists(current)) {
        return std::nullopt;
    }
    return current;
}

bool DiscFileSystem::FileExists(std::string_view discPath) const {
    const auto path = Resolve(discPath);
    std::error_code error;
    return path && fs::is_regular_file(*path, error);
}

bool DiscFileSystem::FolderExists(std::string_view discPath) const {
    const auto path = Resolve(discPath);
    return path && IsFolder(*path);
}

std::vector<DiscEntry> DiscFileSystem::ListFolder(std::string_view discPath) const {
    std::vector<DiscEntry> entries;
    const auto folder = Resolve(discPath);
    if (!folder || !IsFolder(*folder)) {
        return entries;
    }
    std::error_code error;
    for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        entries.push_back({it->path().filename().string(), it->is_directory(kindError)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DiscEntry& a, const DiscEntry& b) { return a.name < b.name; });
    return entries;
}

std::optional<fs::path> ResolveLetterCase(const fs::path& path) {
    if (EntryExists(path)) {
        return path;
    }
    fs::path current = path.root_path();
    for (const fs::path& part : path.relative_path()) {
        const std::string component = part.string();
        if (component.empty() || component == "." || component == "..") {
            current /= part;  // kept as the system reads it
            continue;
        }
        if (!current.empty() && !IsFolder(current)) {
            return std::nullopt;
        }
        auto next = FindComponent(current, component);
        if (!next) {
            return std::nullopt;
        }
        current = std::move(*next);
    }
    if (!EntryExists(current)) {
        return std::nullopt;
    }
    return current;
}

}  // namespace platform
