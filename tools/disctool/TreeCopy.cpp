/*
 * Copies a folder tree, or counts what such a copy would hold. Both functions run the same walk
 * with different callbacks, so exclusions, links and refusals are treated alike in the count and
 * in the copy. The walk reports a folder before it descends into it, and the copy relies on this
 * to have the parent folder ready for its files. A failure leaves as an exception, and what was
 * copied until then stays in the target.
 */
#include "tools/disctool/TreeCopy.h"

#include <stdexcept>
#include <vector>

#include "platform/DiscFileSystem.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

// Walks the tree as CopyTree copies it: `onFolder` for each folder below the root (relative
// path), `onFile` for each file (source path, relative path, size).
class TreeWalk {
public:
    TreeWalk(const fs::path& source, const std::set<std::string>& excluded)
        : source_(source), excluded_(excluded) {}

    void Run(const std::function<void(const fs::path&)>& onFolder,
             const std::function<void(const fs::path&, const fs::path&, int64_t)>& onFile) {
        // Just the addresses are kept: the callbacks, like the set of excluded names, belong to
        // the caller and must live until Run returns.
        onFolder_ = &onFolder;
        onFile_ = &onFile;
        Walk(source_, {});
    }

private:
    void Walk(const fs::path& folder, const fs::path& relative) {
        // The canonical path ends loops made by links. The folder callback has already run by
        // then: if "b" links to its sibling folder "a", "a" gets the contents and "b" stays an
        // empty folder.
        if (!visited_.insert(fs::canonical(folder)).second) {
            return;
        }
        std::vector<fs::directory_entry> entries;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            entries.push_back(entry);
        }
        // directory_iterator promises no order. Sorting makes the walk repeatable, and with it the
        // choice of which path to a shared folder gets the contents.
        std::sort(entries.begin(), entries.end());
        for (const fs::directory_entry& entry : entries) {
            const std::string name = entry.path().filename().string();
            // An empty relative path means the top level, so "sub/stopwords.txt" is copied even
            // when "stopwords.txt" is excluded. Only the entry's name is folded here; the set must
            // hold folded names already.
            if (relative.empty() && excluded_.contains(platform::FoldCase(name))) {
                continue;
            }
            const fs::path itemRelative = relative / name;
            std::error_code error;
            // status() follows links, so a link is judged by its target; one that leads nowhere
            // ends in an exception and is not skipped.
            const fs::file_status status = fs::status(entry.path(), error);
            if (error) {
                throw std::runtime_error("cannot read " + entry.path().string() + ": " +
                                         error.message());
            }
            if (fs::is_directory(status)) {
                (*onFolder_)(itemRelative);
                Walk(entry.path(), itemRelative);
            } else if (fs::is_regular_file(status)) {
                (*onFile_)(entry.path(), itemRelative,
                           static_cast<int64_t>(fs::file_size(entry.path())));
            } else {
                throw std::runtime_error("not a file or folder, not copied to a disc: " +
                                         entry.path().string());
            }
        }
    }

    fs::path source_;
    const std::set<std::string>& excluded_;
    std::set<fs::path> visited_;
    const std::function<void(const fs::path&)>* onFolder_ = nullptr;
    const std::function<void(const fs::path&, const fs::path&, int64_t)>* onFile_ = nullptr;
};

}  // namespace

TreeCopyCount CountTree(const fs::path& source, const std::set<std::string>& excludedTopLevel) {
    TreeCopyCount count;
    TreeWalk(source, excludedTopLevel)
        .Run([](const fs::path&) {},
             [&](const fs::path&, const fs::path&, int64_t size) {
                 ++count.files;
                 count.bytes += size;
             });
    return count;
}

void CopyTree(const fs::path& source, const fs::path& target,
              const std::set<std::string>& excludedTopLevel,
              const std::function<void(int64_t bytes)>& copied) {
    TreeWalk(source, excludedTopLevel)
        .Run([&](const fs::path& relative) { fs::create_directory(target / relative); },
             [&](const fs::path& file, const fs::path& relative, int64_t size) {
                 std::error_code error;
                 // Without copy options an existing target file is an error, so nothing is
                 // overwritten.
                 fs::copy_file(file, target / relative, error);
                 if (error) {
                     throw std::runtime_error("cannot copy " + file.string() + ": " +
                                              error.message());
                 }
                 copied(size);
             });
}

}  // namespace disctool
