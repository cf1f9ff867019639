// Copying the content folder's tree to the disc being built.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace disctool {

struct TreeCopyCount {
    int64_t files = 0;
    int64_t bytes = 0;
};

struct TreeRules {
    // Top-level entries, by case-folded name, that are read but not copied.
    std::set<std::string> excludedTopLevel;
    // Names the build writes itself, by the folder they go into ("" is the root, "Lumora" a
    // folder below it): an entry of the tree spelled otherwise would stand beside them.
    std::map<std::string, std::vector<std::string>> writtenByBuild;
    // The names must also make Joliet names of an image.
    bool joliet = false;
};

struct TreeSurvey {
    TreeCopyCount count;
    // Each entry the disc cannot hold soundly, as "reason: path"; in walk order.
    std::vector<std::string> problems;
};

// Walks the tree as CopyTree copies it and finds every entry that cannot make a sound disc:
// names that differ only in letter case within a folder (or from a name the build writes),
// names that are not UTF-8 or hold a backslash (with `joliet`, also what a Joliet name cannot
// hold), pipes, sockets and devices, and links that dangle, loop, lead to a device, to a
// folder that contains them or to a folder outside the tree. What else a link leads to is
// copied in its place (a link to a file anywhere, a link to a folder inside the tree). The
// walk ends on every tree: a folder is never entered again below itself.
TreeSurvey SurveyTree(const std::filesystem::path& source, const TreeRules& rules);

// Copies every file and folder below `source` into the existing, empty folder `target` as
// SurveyTree walks it, links as what they lead to. The copies are new regular files and folders
// of our own, so nothing later written into `target` can pass through a link. `copied` is
// called after each file with its size. Throws std::runtime_error naming the entry at the first
// problem that SurveyTree would report (the tree changed since), or when a file cannot be read.
void CopyTree(const std::filesystem::path& source, const std::filesystem::path& target,
              const TreeRules& rules, const std::function<void(int64_t bytes)>& copied);

}  // namespace disctool
