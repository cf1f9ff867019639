/*
 * Makes and unpacks disc images by running external programs. Both directions go through Run,
 * which turns a non-zero exit code into an exception that carries the end of the log.
 */
#include "tools/disctool/building/IsoImage.h"

#include <stdexcept>

#include "tools/disctool/io/ExternalCommand.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

void Run(const std::vector<std::string>& arguments, const fs::path& log, const std::string& what) {
    const int exitCode = RunExternalCommand(arguments, log);
    if (exitCode != 0) {
        throw std::runtime_error(what + " failed (" + arguments[0] + " exit code " +
                                 std::to_string(exitCode) + "):\n" + LogTail(log));
    }
}

}  // namespace

void WriteIsoImage(const fs::path& tree, const fs::path& image, const std::string& label,
                   const fs::path& log) {
    // An absolute path begins with a slash, so the tool cannot take a file name that starts with a
    // dash for an option.
    Run({"xorriso", "-as", "mkisofs", "-J", "-R", "-V", label, "-o", fs::absolute(image).string(),
         fs::absolute(tree).string()},
        log, "writing the image " + image.string());
}

void ExtractIsoImage(const fs::path& image, const fs::path& target, const fs::path& log) {
    Run({"osirrox", "-indev", fs::absolute(image).string(), "-extract", "/",
         fs::absolute(target).string()},
        log, "extracting the image " + image.string());
    std::error_code error;
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add, error);
    // A folder's mode is widened before the increment descends into it, since listing its entries
    // needs those rights. Links are passed over because a mode change would follow them to their
    // target.
    for (auto at = fs::recursive_directory_iterator(target, error);
         !error && at != fs::recursive_directory_iterator(); at.increment(error)) {
        if (at->is_directory() && !at->is_symlink()) {
            fs::permissions(at->path(), fs::perms::owner_all, fs::perm_options::add, error);
        } else if (at->is_regular_file() && !at->is_symlink()) {
            fs::permissions(at->path(), fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, error);
        }
    }
}

}  // namespace disctool
