#include "tools/disctool/building/WindowsProgramFolder.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "tools/disctool/building/CompanionList.h"
#include "tools/disctool/building/PackageNotices.h"
#include "tools/disctool/building/PeImage.h"
#include "tools/disctool/building/ProgramFolder.h"
#include "tools/disctool/building/WindowsOwnDlls.h"
#include "tools/disctool/io/ExternalCommand.h"
#include "tools/disctool/io/ReplaceFile.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value of a CMakeCache.txt entry NAME:TYPE=VALUE; empty when absent.
std::string CacheValue(const fs::path& cache, const std::string& key) {
    std::ifstream in(cache);
    for (std::string line; std::getline(in, line);) {
        // The colon ends the name, so a longer key that merely starts with `key` does not match.
        // The first matching line wins, and a cache that cannot be opened gives the same empty
        // result as an absent entry.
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
        // Without a further semicolon find returns npos, which min turns into the end of the text.
        // "a;;b" gives the ranges 0-1, 2-2 and 3-4, and the empty middle one is dropped; start
        // then becomes 5, past the size of 4, and the loop ends.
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
        // A folder that does not exist is skipped without an error. A successful increment clears
        // the code, so an entry whose type cannot be read is passed over and does not end the
        // walk.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error) && Lower(it->path().extension().string()) == ".dll") {
                // emplace keeps an existing entry, which is what gives the earlier folder
                // precedence.
                found.emplace(Lower(it->path().filename().string()), it->path());
            }
        }
    }
    return found;
}

// Copies nothing yet: it appends plan entries whose `strip` stays false, so they are later copied
// unchanged. With the prefix "licenses/", a file zlib/COPYING below `folder` is named
// "licenses/zlib/COPYING". A missing folder adds nothing.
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

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the toolchain recorded of each library it built, and the Windows build of the MinGW
// runtime it copied: share/notices/<package>/ holds `source` ("PACKAGE<TAB>VERSION" of the source
// package), Debian's `copyright` of it and the `files` it installed, relative to the prefix; a
// record of files copied from a Debian binary package names that package and its version in
// `package` ("PACKAGE<TAB>VERSION").
struct BuiltLibraries {
    std::vector<PackageNotice> notices;
    std::map<fs::path, size_t> noticeOf;  // a file, canonical -> its library's notice
};

void ReadBuiltLibraries(const fs::path& prefix, BuiltLibraries& built) {
    std::vector<fs::path> records;
    std::error_code error;
    for (fs::directory_iterator it(prefix / "share" / "notices", error), end; !error && it != end;
         it.increment(error)) {
        records.push_back(it->path());
    }
    std::sort(records.begin(), records.end());
    for (const fs::path& record : records) {
        PackageNotice notice = RecipeNotice(record);
        std::istringstream files(FileText(record / "files"));
        for (std::string file; std::getline(files, file);) {
            if (!file.empty()) {
                built.noticeOf.emplace(fs::weakly_canonical(prefix / file), built.notices.size());
            }
        }
        built.notices.push_back(std::move(notice));
    }
}

// The notice of every PE file but the program: a library the toolchain built or the build
// copied (the MinGW runtime, zlib), by its record, or else a file of an installed Debian package,
// by dpkg.
std::vector<PackageNotice> NoticesOfWindowsFiles(const WindowsFolder& folder,
                                                 const std::vector<fs::path>& recordPrefixes) {
    BuiltLibraries built;
    for (const fs::path& prefix : recordPrefixes) {
        ReadBuiltLibraries(prefix, built);
    }
    std::vector<PackageNotice> notices;
    std::map<size_t, size_t> placed;  // built.notices index -> notices index
    std::vector<CopiedFile> packaged;
    for (const WindowsFolder::File& file : folder.files) {
        if (!file.pe || file.name == folder.programName) {
            continue;
        }
        const auto record = built.noticeOf.find(fs::weakly_canonical(file.source));
        if (record == built.noticeOf.end()) {
            packaged.push_back({file.name, file.source});
            continue;
        }
        const auto [at, added] = placed.emplace(record->second, notices.size());
        if (added) {
            notices.push_back(built.notices[record->second]);
        }
        notices[at->second].files.push_back(file.name);
    }
    if (!packaged.empty()) {
        const PackageQueryFolder work;
        for (PackageNotice& notice : NoticesOfFiles(packaged, work.Path())) {
            notices.push_back(std::move(notice));
        }
    }
    return notices;
}

// The project's LICENSE: from the source tree of the program's build, else from that of the
// running disctool.
fs::path ProjectLicence(const fs::path& cache) {
    std::error_code error;
    const std::string source = CacheValue(cache, "CMAKE_HOME_DIRECTORY");
    if (!source.empty() && fs::is_regular_file(fs::path(source) / "LICENSE", error)) {
        return fs::path(source) / "LICENSE";
    }
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // Four steps up from the executable: /src/build/linux/bin/disctool leads to /src and so to
    // /src/LICENSE. If the link cannot be read, `own` is just the relative name LICENSE, and the
    // test of `error` keeps a file of the current folder from being taken.
    fs::path own = self.parent_path().parent_path().parent_path().parent_path() / "LICENSE";
    if (!error && fs::is_regular_file(own, error)) {
        return own;
    }
    throw std::runtime_error(
        "no LICENSE of the project for the Windows program's folder: its "
        "build tree names no source folder that holds one");
}

}  // namespace

fs::path WindowsProgramFile(const fs::path& given) {
    std::error_code error;
    return fs::is_directory(given, error) ? given / "bin" / "autorun_hr.exe" : given;
}

WindowsFolder PlanWindowsFolder(const fs::path& given) {
    std::error_code error;
    const fs::path program = WindowsProgramFile(given);
    if (!fs::is_regular_file(program, error)) {
        throw std::runtime_error("no such Windows program file: " + program.string());
    }
    WindowsFolder folder;
    folder.programName = program.filename().string();

    // A build tree of the windows preset names where its libraries lie.
    const fs::path cache = program.parent_path().parent_path() / "CMakeCache.txt";
    const std::string prefix = CacheValue(cache, "AUTORUN_WINDOWS_PREFIX");
    std::vector<fs::path> recordPrefixes;
    for (const char* key : {"AUTORUN_WINDOWS_PREFIX", "AUTORUN_WINDOWS_RUNTIME"}) {
        if (const std::string recorded = CacheValue(cache, key); !recorded.empty()) {
            recordPrefixes.emplace_back(recorded);
        }
    }
    std::vector<fs::path> searchFolders;
    for (const std::string& dir : SplitList(CacheValue(cache, "AUTORUN_WINDOWS_DLL_DIRS"))) {
        searchFolders.emplace_back(dir);
    }
    searchFolders.push_back(program.parent_path());
    const std::map<std::string, fs::path> available = DllsIn(searchFolders);

    folder.files.push_back({folder.programName, program, true});
    std::deque<fs::path> queue = {program};
    // A toolchain of DLLs has Qt's platform plugin, and the style that draws the controls as
    // Windows draws its own, as DLLs too; a static one has them linked into the program.
    const bool qtOfDlls =
        !prefix.empty() &&
        fs::is_regular_file(fs::path(prefix) / "plugins" / "platforms" / "qwindows.dll", error);
    if (qtOfDlls) {
        for (const char* name : {"platforms/qwindows.dll", "styles/qwindowsvistastyle.dll"}) {
            const fs::path plugin = fs::path(prefix) / "plugins" / name;
            if (!fs::is_regular_file(plugin, error)) {
                throw std::runtime_error("the Windows program needs its Qt plugin " +
                                         plugin.string() + ", which is missing");
            }
            folder.files.push_back({name, plugin, true});
            queue.push_back(plugin);
        }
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
                if (IsWindowsOwnDll(dll)) {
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

    // What the program contains, as its build's companion list names it. (The builds on a Qt of
    // DLLs wrote the Linux program's list beside it, which says nothing of this program.)
    std::vector<CopiedFile> linked;
    for (const Companion& companion : qtOfDlls ? std::vector<Companion>() : CompanionsOf(program)) {
        if (companion.kind != Companion::Kind::kLinked) {
            throw std::runtime_error(program.string() + kCompanionListSuffix + " names the file " +
                                     companion.file.name +
                                     ": the Windows program's list names only what it contains "
                                     "(linked)");
        }
        linked.push_back(companion.file);
    }
    FolderNotices notices;
    if (!linked.empty()) {
        const PackageQueryFolder work;
        notices.linked = LinkedNotices(linked, work.Path());
    }
    notices.copied = NoticesOfWindowsFiles(folder, recordPrefixes);
    folder.notices = WindowsNoticesText(folder.programName, notices);
    folder.files.push_back({"LICENSE", ProjectLicence(cache), false});
    if (!prefix.empty()) {
        CopyLicences(fs::path(prefix) / "share" / "licenses", "licenses/", folder.files);
    }
    folder.stripProgram = FindProgram(kPeStripProgram).value_or("");
    return folder;
}

size_t WriteWindowsFolder(const fs::path& discRoot, const WindowsFolder& folder) {
    const fs::path root = discRoot / kWindowsFolderName;
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(root);
    const fs::path log = root / ".strip.log";
    size_t withSymbols = 0;
    for (const WindowsFolder::File& file : folder.files) {
        const fs::path target = root / file.name;
        const fs::path source = fs::canonical(file.source);
        fs::create_directories(target.parent_path());
        const bool symbols = file.pe && PeCarriesSymbols(source);
        if (symbols && !folder.stripProgram.empty()) {
            // The program keeps no symbol at all; a DLL those its relocations need.
            std::vector<std::string> command = {folder.stripProgram, "-o", target.string(),
                                                source.string()};
            if (file.name != folder.programName) {
                command.insert(command.begin() + 1, "--strip-unneeded");
            }
            if (RunExternalCommand(command, log) != 0) {
                throw std::runtime_error("cannot strip " + file.source.string() + ": " +
                                         LogTail(log));
            }
        } else {
            withSymbols += symbols ? 1 : 0;
            fs::copy_file(source, target, error);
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
    WriteFileReplacing(root / kNoticesName, folder.notices);
    return withSymbols;
}

// Returns an empty path both when the running executable cannot be determined and when no such
// program has been built, so a caller has to test for it.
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
