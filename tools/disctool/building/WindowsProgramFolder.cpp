#include "tools/disctool/building/WindowsProgramFolder.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>

#include "tools/disctool/PeImports.h"
#include "tools/disctool/io/ExternalCommand.h"
#include "tools/disctool/io/ReplaceFile.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

constexpr const char* kCrossStrip = "x86_64-w64-mingw32-strip";
// MinGW carries an import library for each DLL of Windows itself.
constexpr const char* kWindowsImportLibraries = "/usr/x86_64-w64-mingw32/lib";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsWindowsOwn(const std::string& dll) {
    const std::string name = Lower(dll);
    if (name.rfind("api-ms-win-", 0) == 0 || name.rfind("ext-ms-", 0) == 0) {
        return true;
    }
    const std::string stem = fs::path(name).stem().string();
    std::error_code error;
    return fs::is_regular_file(fs::path(kWindowsImportLibraries) / ("lib" + stem + ".a"), error);
}

// The value of a CMakeCache.txt entry NAME:TYPE=VALUE; empty when absent.
std::string CacheValue(const fs::path& cache, const std::string& key) {
    std::ifstream in(cache);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) == 0) {
            const size_t equals = line.find('=');
            return equals == std::string::npos ? "" : line.substr(equals + 1);
        }
    }
    return {};
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        if (end > start) {
            items.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return items;
}

// name (lower case) -> file, of each folder's DLLs; the first folder that has one wins.
std::map<std::string, fs::path> DllsIn(const std::vector<fs::path>& folders) {
    std::map<std::string, fs::path> found;
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error) && Lower(it->path().extension().string()) == ".dll") {
                found.emplace(Lower(it->path().filename().string()), it->path());
            }
        }
    }
    return found;
}

void CopyLicences(const fs::path& folder, const std::string& prefix,
                  std::vector<WindowsFolder::File>& files) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.push_back(
                {prefix + it->path().lexically_relative(folder).generic_string(), it->path()});
        }
    }
}

}  // namespace

WindowsFolder PlanWindowsFolder(const fs::path& given) {
    std::error_code error;
    const fs::path program =
        fs::is_directory(given, error) ? given / "bin" / "autorun_hr.exe" : given;
    if (!fs::is_regular_file(program, error)) {
        throw std::runtime_error("no such Windows program file: " + program.string());
    }
    WindowsFolder folder;
    folder.programName = program.filename().string();

    // A build tree of the windows preset names where its libraries lie.
    const fs::path cache = program.parent_path().parent_path() / "CMakeCache.txt";
    const std::string prefix = CacheValue(cache, "AUTORUN_WINDOWS_PREFIX");
    std::vector<fs::path> searchFolders;
    for (const std::string& dir : SplitList(CacheValue(cache, "AUTORUN_WINDOWS_DLL_DIRS"))) {
        searchFolders.emplace_back(dir);
    }
    searchFolders.push_back(program.parent_path());
    const std::map<std::string, fs::path> available = DllsIn(searchFolders);

    folder.files.push_back({folder.programName, program, true});
    std::deque<fs::path> queue = {program};
    if (!prefix.empty()) {
        const fs::path plugin = fs::path(prefix) / "plugins" / "platforms" / "qwindows.dll";
        if (!fs::is_regular_file(plugin, error)) {
            throw std::runtime_error("the Windows program needs its platform plugin " +
                                     plugin.string() + ", which is missing");
        }
        folder.files.push_back({"platforms/qwindows.dll", plugin, true});
        queue.push_back(plugin);
    }
    std::map<std::string, bool> placed;
    while (!queue.empty()) {
        const fs::path file = queue.front();
        queue.pop_front();
        for (const std::string& dll : PeImportedDlls(file)) {
            const std::string key = Lower(dll);
            if (placed.contains(key)) {
                continue;
            }
            const auto found = available.find(key);
            if (found == available.end()) {
                if (IsWindowsOwn(dll)) {
                    continue;
                }
                throw std::runtime_error(file.filename().string() +
                                         " of the Windows program loads " + dll +
                                         ", found in none of its library folders");
            }
            placed[key] = true;
            folder.files.push_back({found->second.filename().string(), found->second, true});
            queue.push_back(found->second);
        }
    }

    if (!prefix.empty()) {
        CopyLicences(fs::path(prefix) / "share" / "licenses", "licenses/", folder.files);
    }
    for (const char* package : {"gcc-mingw-w64-base", "mingw-w64-common", "libz-mingw-w64"}) {
        const fs::path copyright = fs::path("/usr/share/doc") / package / "copyright";
        if (fs::is_regular_file(copyright, error)) {
            folder.files.push_back(
                {std::string("licenses/") + package + ".copyright", copyright, false});
        }
    }
    return folder;
}

void WriteWindowsFolder(const fs::path& discRoot, const WindowsFolder& folder) {
    const fs::path root = discRoot / kWindowsFolderName;
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(root);
    const fs::path log = root / ".strip.log";
    for (const WindowsFolder::File& file : folder.files) {
        const fs::path target = root / file.name;
        fs::create_directories(target.parent_path());
        if (file.strip) {
            const std::vector<std::string> command =
                file.name == folder.programName
                    ? std::vector<std::string>{kCrossStrip, "-o", target.string(),
                                               fs::canonical(file.source).string()}
                    : std::vector<std::string>{kCrossStrip, "--strip-unneeded", "-o",
                                               target.string(),
                                               fs::canonical(file.source).string()};
            if (RunExternalCommand(command, log) != 0) {
                throw std::runtime_error("cannot strip " + file.source.string() + ": " +
                                         LogTail(log));
            }
        } else {
            fs::copy_file(fs::canonical(file.source), target, error);
            if (error) {
                throw std::runtime_error("cannot copy " + file.source.string() +
                                         " into the Windows program's folder: " + error.message());
            }
        }
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
    }
    fs::remove(log, error);
    // Qt looks for its plugins (platforms/) beside the program.
    WriteFileReplacing(root / "qt.conf", "[Paths]\r\nPrefix = .\r\nPlugins = .\r\n");
}

fs::path DefaultWindowsProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    // disctool lies in build/PRESET/bin/; the Windows build in build/windows/.
    const fs::path program =
        self.parent_path().parent_path().parent_path() / "windows" / "bin" / "autorun_hr.exe";
    return fs::is_regular_file(program, error) ? program : fs::path();
}

}  // namespace disctool
