/*
 * Puts a program into a copy of the disc's program folder and writes a shell script that starts it
 * through the copied dynamic loader, with the disc's libraries before the host's. The disc is
 * checked before anything under the root is removed, and the loader's name is looked up in the
 * finished copy because the script has to spell it out.
 */
#include "BundledBaseline.h"

#include <fstream>
#include <stdexcept>

namespace bench {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolder = "linux-x86_64";

// Matches by prefix, as in ld-linux-x86-64.so.2; of several matches the first in directory order
// wins, and that order is unspecified.
std::string LoaderIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ld-linux", 0) == 0) {
            return name;
        }
    }
    throw std::runtime_error("no dynamic loader in " + folder.string());
}

}  // namespace

fs::path DiscStartScript(const fs::path& disc) {
    const fs::path script = disc / "autorun.sh";
    if (!fs::exists(script) || !fs::is_directory(disc / kFolder)) {
        throw std::runtime_error(disc.string() + " has no autorun.sh and " + kFolder +
                                 " (a disc made by disctool build with --program)");
    }
    return script;
}

fs::path BundleBaseline(const fs::path& disc, const fs::path& baseline, const fs::path& root) {
    DiscStartScript(disc);
    const fs::path folder = root / kFolder;
    // Clears an earlier copy, so that no stale library stays beside the new ones.
    fs::remove_all(folder);
    fs::create_directories(root);
    fs::copy(disc / kFolder, folder, fs::copy_options::recursive);
    const std::string name = baseline.filename().string();
    fs::copy_file(baseline, folder / name, fs::copy_options::overwrite_existing);
    const std::string loader = LoaderIn(folder);
    const fs::path script = root / ("start-" + name + ".sh");
    // The unnamed stream closes with this statement, so the script is complete on disk before its
    // permissions change.
    std::ofstream(script) << "#!/bin/sh\n"
                             "cd \"$(dirname \"$0\")\" || exit 1\n"
                             "folder=\"$(pwd)/"
                          << kFolder
                          << "\"\n"
                             "QT_QPA_PLATFORM=xcb\n"
                             "FONTCONFIG_FILE=\"$folder/fonts/fonts.conf\"\n"
                             "export QT_QPA_PLATFORM FONTCONFIG_FILE\n"
                             "unset QT_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH\n"
                             "exec \"$folder/"
                          << loader
                          << "\" --inhibit-cache --library-path \"$folder/lib\" \"$folder/" << name
                          << "\" \"$@\"\n";
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    return script;
}

}  // namespace bench
