/*
 * Surveys or copies a folder tree with one shared walk, so both apply the same rules for names,
 * links and exclusions. The walk visits each folder's entries in sorted order, classifies them
 * after following links and reports folders, files and problems through three callbacks. The
 * survey counts files and collects the problems, while the copy creates folders and files and
 * throws at the first problem. Two path strings and the list of folders currently being walked are
 * shared by all levels of the recursion.
 */
#include "tools/disctool/building/TreeCopy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/DiscFileSystem.h"
#include "tools/disctool/building/DiscNames.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

using FolderId = std::pair<dev_t, ino_t>;

// What an entry of the tree is once links are followed, and whether it is copied.
struct Entry {
    enum class Kind { Folder, File, Refused };
    Kind kind = Kind::Refused;
    std::string refusal;  // Kind::Refused only
    FolderId folder{};    // Kind::Folder only
    int64_t size = 0;     // Kind::File only
};

// Walks the tree as it is copied: `onFolder` for each folder below the root (relative path),
// `onFile` for each file (source path, relative path, size), `onProblem` for each entry that
// cannot make a sound disc ("reason: path").
class TreeWalk {
public:
    struct Calls {
        std::function<void(const std::string&)> onFolder;
        std::function<void(const std::string&, const std::string&, int64_t)> onFile;
        std::function<void(const std::string&)> onProblem;
    };

    // The rules are kept by reference and must outlive the walk. The canonical path of the source
    // is worked out once here, for comparison with the targets of links.
    TreeWalk(const fs::path& source, const TreeRules& rules, Calls calls)
        : source_(source), rules_(rules), calls_(std::move(calls)) {
        std::error_code error;
        realSource_ = fs::canonical(source, error);
        if (error) {
            throw std::runtime_error("cannot read " + source.string() + ": " + error.message());
        }
    }

    void Run() {
        // stat follows links, so the content folder may itself be given as a link.
        struct stat info {};
        if (stat(source_.c_str(), &info) != 0) {
            throw std::runtime_error("cannot read " + source_.string() + ": " +
                                     std::strerror(errno));
        }
        native_ = source_.string();
        relative_.clear();
        Walk({info.st_dev, info.st_ino});
    }

private:
    void Problem(const std::string& reason, const std::string& relative) {
        calls_.onProblem(reason + ": " + ShownPath(relative));
    }

    // Names of one folder that differ only in letter case, among themselves or from what the
    // build writes there.
    void CheckLetterCase(const std::vector<std::string>& names, const std::string& relative) {
        std::map<std::string, std::vector<std::string>> byFold;
        for (const std::string& name : names) {
            byFold[platform::FoldCase(name)].push_back(name);
        }
        for (const auto& [fold, spellings] : byFold) {
            if (spellings.size() > 1) {
                std::string list;
                for (const std::string& name : spellings) {
                    list += (list.empty() ? "" : ", ") +
                            ShownPath(relative.empty() ? name : relative + "/" + name);
                }
                calls_.onProblem("names that differ only in letter case: " + list);
            }
        }
        // The rules list the build's own names by relative folder path, with "" for the root.
        const auto written = rules_.writtenByBuild.find(relative);
        if (written == rules_.writtenByBuild.end()) {
            return;
        }
        for (const std::string& name : written->second) {
            const auto same = byFold.find(platform::FoldCase(name));
            if (same == byFold.end()) {
                continue;
            }
            for (const std::string& spelling : same->second) {
                // The exact spelling is no letter case conflict and passes without a report here;
                // only a different one, such as index.od against Index.od, is reported.
                if (spelling != name) {
                    Problem("differs only in letter case from " + name + ", which the build writes",
                            relative.empty() ? spelling : relative + "/" + spelling);
                }
            }
        }
    }

    bool LiesInSource(const fs::path& real) const {
        // Compares whole path components, not characters, so /data/disc2 does not count as lying
        // in /data/disc. The source folder itself does count.
        auto [end, unused] =
            std::mismatch(realSource_.begin(), realSource_.end(), real.begin(), real.end());
        return end == realSource_.end();
    }

    Entry Classify(const std::string& path) const {
        struct stat own {};
        // lstat describes the entry itself, which shows whether it is a link; for a link, the stat
        // below then describes its target.
        if (lstat(path.c_str(), &own) != 0) {
            return {Entry::Kind::Refused,
                    std::string("cannot be read (") + std::strerror(errno) + ")"};
        }
        const bool link = S_ISLNK(own.st_mode);
        struct stat info = own;
        if (link && stat(path.c_str(), &info) != 0) {
            return {Entry::Kind::Refused, errno == ELOOP ? "a link that loops"
                                          : errno == ENOENT
                                              ? "a link to nothing"
                                              : std::string("a link that cannot be followed (") +
                                                    std::strerror(errno) + ")"};
        }
        // A link to a file is accepted wherever it points, because the file's content is copied.
        // The size is that of the target.
        if (S_ISREG(info.st_mode)) {
            return {Entry::Kind::File, {}, {}, static_cast<int64_t>(info.st_size)};
        }
        if (!S_ISDIR(info.st_mode)) {
            return {Entry::Kind::Refused, link ? "a link to a device, pipe or socket"
                                               : "a device, pipe or socket, not a file or folder"};
        }
        const FolderId id{info.st_dev, info.st_ino};
        // Compares only with the folders above, not with all those visited: two links to one
        // folder in separate branches are both walked, and its content appears twice. Testing this
        // before the link's target gives a link to a parent its more exact message.
        if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end()) {
            return {Entry::Kind::Refused,
                    link ? "a link to a folder that contains it" : "a folder that contains itself"};
        }
        if (link) {
            std::error_code error;
            // Folder links, unlike file links, must stay within the content folder. The canonical
            // path has all links resolved, so a detour through another link does not hide the real
            // place.
            const fs::path real = fs::canonical(path, error);
            if (error || !LiesInSource(real)) {
                return {Entry::Kind::Refused, "a link to a folder outside the content folder"};
            }
        }
        return {Entry::Kind::Folder, {}, id};
    }

    // `native_` and `relative_` hold the folder's paths while it is walked; each entry's name is
    // appended in turn and taken off again, so that a deep tree costs no copy of its path per
    // level.
    void Walk(FolderId id) {
        ancestors_.push_back(id);
        // All names are read before any is visited. The iterator is closed by then, so a deep tree
        // does not hold one open directory per level, and the names can be sorted and checked
        // together.
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator at(native_, error), end; !error && at != end;
             at.increment(error)) {
            names.push_back(at->path().filename().string());
        }
        // A listing that broke off is dropped entirely, not walked in part. The folder itself has
        // already been passed to onFolder, and the walk goes on with its siblings if onProblem
        // returns.
        if (error) {
            Problem("cannot be read (" + error.message() + ")",
                    relative_.empty() ? "." : relative_);
            ancestors_.pop_back();
            return;
        }
        std::sort(names.begin(), names.end());
        // Applies to the root alone and compares folded names, so the rules must hold them folded.
        // It precedes the letter case check so that excluded entries cause no conflicts there.
        if (relative_.empty()) {
            std::erase_if(names, [&](const std::string& name) {
                return rules_.excludedTopLevel.contains(platform::FoldCase(name));
            });
        }
        CheckLetterCase(names, relative_);
        const size_t nativeLength = native_.size();
        const size_t relativeLength = relative_.size();
        for (const std::string& name : names) {
            native_ += "/" + name;
            // No separator at the root, so paths read "a" and then "a/b", never "/a".
            relative_ += (relativeLength == 0 ? "" : "/") + name;
            // A faulty name does not end the visit: the entry is still classified and walked, so a
            // survey also finds the problems below it. In a copy the callback throws at this
            // point.
            if (const std::string fault = NameFault(name, rules_.joliet); !fault.empty()) {
                Problem("a name that " + fault, relative_);
            }
            const Entry entry = Classify(native_);
            switch (entry.kind) {
                case Entry::Kind::Folder:
                    // Announced before its content, since CopyTree must create the folder before
                    // anything can be copied into it.
                    calls_.onFolder(relative_);
                    Walk(entry.folder);
                    break;
                case Entry::Kind::File:
                    calls_.onFile(native_, relative_, entry.size);
                    break;
                case Entry::Kind::Refused:
                    Problem(entry.refusal, relative_);
                    break;
            }
            // Cuts both paths back to this folder. The recursive call has done the same for its
            // entries, so these lengths still fit.
            native_.resize(nativeLength);
            relative_.resize(relativeLength);
        }
        ancestors_.pop_back();
    }

    fs::path source_;
    fs::path realSource_;
    const TreeRules& rules_;
    Calls calls_;
    std::vector<FolderId> ancestors_;  // the folders being walked, the root first
    std::string native_;
    std::string relative_;  // "/"-separated, "" for the root
};

}  // namespace

// Writes nothing and keeps going after a problem, so one run lists them all. A file with a faulty
// name is reported and still counted; a refused entry is not counted.
TreeSurvey SurveyTree(const fs::path& source, const TreeRules& rules) {
    TreeSurvey survey;
    TreeWalk(source, rules,
             {[](const std::string&) {},
              [&](const std::string&, const std::string&, int64_t size) {
                  ++survey.count.files;
                  survey.count.bytes += size;
              },
              [&](const std::string& problem) { survey.problems.push_back(problem); }})
        .Run();
    return survey;
}

// The target folder must already exist, as create_directory makes one level only. An exception
// leaves in place what was copied before it.
void CopyTree(const fs::path& source, const fs::path& target, const TreeRules& rules,
              const std::function<void(int64_t bytes)>& copied) {
    TreeWalk(source, rules,
             {[&](const std::string& relative) { fs::create_directory(target / relative); },
              [&](const std::string& file, const std::string& relative, int64_t size) {
                  std::error_code error;
                  // Follows a link to its file, so the target receives content and not a link. An
                  // existing target file is an error, not overwritten.
                  fs::copy_file(file, target / relative, error);
                  if (error) {
                      throw std::runtime_error("cannot copy " + ShownPath(file) + ": " +
                                               error.message());
                  }
                  // Reports the size found when the entry was classified, the same measure that
                  // SurveyTree adds up, so progress can be set against its total.
                  copied(size);
              },
              [&](const std::string& problem) {
                  throw std::runtime_error("not copied to a disc: " + problem);
              }})
        .Run();
}

}  // namespace disctool
