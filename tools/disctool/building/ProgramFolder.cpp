/*
 * Plans and then writes the folder that lets a Linux program run with its own loader and
 * libraries. PlanProgramFolder reads the companion list first, since it decides the program's
 * final name and which further ELF files have libraries to follow. From the library closure and
 * the companions it builds the list of copies, and from that list the notices. WriteProgramFolder
 * carries out a finished plan: it replaces the folder, copies the files, sets their permissions
 * and writes the notices text last.
 */
#include "tools/disctool/building/ProgramFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>

#include "tools/disctool/building/CompanionList.h"
#include "tools/disctool/building/ElfImage.h"
#include "tools/disctool/building/SharedLibraries.h"
#include "tools/disctool/io/ReplaceFile.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

bool IsElf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x escape. A file shorter than four bytes fails the read and counts as no ELF file.
    return in && std::string(magic, 4) ==
                     "\x7f"
                     "ELF";
}

}  // namespace

ProgramFolder PlanProgramFolder(const fs::path& program) {
    ProgramFolder folder;
    folder.programName = program.filename().string();
    const std::vector<Companion> companions = CompanionsOf(program);
    const fs::path list = program.string() + kCompanionListSuffix;
    std::error_code error;
    if (fs::is_regular_file(list, error)) {
        folder.companionList = list;
    }

    // The launcher, which links everything it needs, has no libraries to follow.
    std::vector<fs::path> elfFiles = {program};
    for (const Companion& companion : companions) {
        if (companion.kind == Companion::Kind::kLauncher) {
            // The launcher is what the user starts, so it takes over the program's plain name.
            if (companion.file.name != folder.programName) {
                throw std::runtime_error(list.string() + ": the launcher must take the " +
                                         "program's name, " + folder.programName);
            }
            if (!folder.launcherName.empty()) {
                throw std::runtime_error(list.string() + ": names two launchers");
            }
            folder.launcherName = folder.programName;
        } else if (companion.kind != Companion::Kind::kLinked &&
                   companion.kind != Companion::Kind::kLauncherLinked &&
                   IsElf(companion.file.source)) {
            // A file loaded by name stands in no DT_NEEDED entry of the program, so its libraries
            // are found only if it is followed itself. Linked companions are left out because they
            // are not copied.
            elfFiles.push_back(companion.file.source);
        }
    }
    // The suffix is added only now because the loop above compares the launcher with the plain
    // name. For a program `app`, the launcher keeps `app` and the program becomes `app` with the
    // suffix.
    if (!folder.launcherName.empty()) {
        folder.programName += platform::disc::kLinuxLaunchedSuffix;
    }
    const LibraryClosure closure = FollowLibraries(elfFiles, SystemLibraryFolders());
    if (closure.interpreter.empty()) {
        throw std::runtime_error(program.string() + " names no dynamic loader");
    }
    folder.loaderName = fs::path(closure.interpreter).filename().string();
    // The launcher starts the loader by a fixed name, so another loader beside it would not be
    // found. Without a launcher, the name the program gives is taken as it is.
    if (!folder.launcherName.empty() && folder.loaderName != platform::disc::kLinuxLoader) {
        throw std::runtime_error(program.string() + " names the dynamic loader " +
                                 folder.loaderName + ", but its launcher starts it through " +
                                 platform::disc::kLinuxLoader);
    }

    folder.files.push_back({folder.programName, program});
    folder.files.push_back({folder.loaderName, closure.interpreter});
    for (const auto& [name, file] : closure.libraries) {
        folder.files.push_back({"lib/" + name, file});
    }
    folder.ownFiles.insert(folder.programName);
    for (const Companion& companion : companions) {
        if (companion.kind == Companion::Kind::kLinked) {
            folder.linked.push_back(companion.file);
            continue;
        }
        if (companion.kind == Companion::Kind::kLauncherLinked) {
            folder.launcherLinked.push_back(companion.file);
            continue;
        }
        folder.files.push_back(companion.file);
        if (companion.kind == Companion::Kind::kOwn ||
            companion.kind == Companion::Kind::kLauncher) {
            folder.ownFiles.insert(companion.file.name);
        } else if (companion.kind == Companion::Kind::kRecipe) {
            folder.recipeRecords.emplace(companion.file.name, companion.record);
        }
    }
    // A companion may name a file that the library closure has already brought in, such as one
    // under lib/. The names must be unique because the recipe records and own files are looked up
    // by them, and because the copying does not overwrite.
    std::set<std::string> names;
    for (const CopiedFile& file : folder.files) {
        if (!names.insert(file.name).second) {
            throw std::runtime_error("the program's folder would hold two files named " +
                                     file.name);
        }
    }

    // Everything but the project's own files comes from a package, or from a recipe's build
    // of a Debian source package.
    const PackageQueryFolder work;
    FolderNotices notices;
    std::vector<CopiedFile> packaged;
    // Each file takes one of three ways: a recipe's file gets its notice from its record, a file
    // of the project gets none, and the rest, the loader and libraries included, are looked up by
    // package.
    for (const CopiedFile& file : folder.files) {
        if (const auto record = folder.recipeRecords.find(file.name);
            record != folder.recipeRecords.end()) {
            AddRecordedFile(notices.copied, record->second, file.name);
        } else if (!folder.ownFiles.contains(file.name)) {
            packaged.push_back(file);
        }
    }
    for (PackageNotice& notice : NoticesOfFiles(packaged, work.Path())) {
        notices.copied.push_back(std::move(notice));
    }
    notices.linked = LinkedNotices(folder.linked, work.Path());
    notices.launcher = LinkedNotices(folder.launcherLinked, work.Path());
    folder.notices =
        NoticesText(folder.programName, folder.launcherName, folder.loaderName, notices);
    return folder;
}

std::vector<std::string> WriteProgramFolder(const fs::path& discRoot, const ProgramFolder& folder) {
    const fs::path root = discRoot / kProgramFolderName;
    std::error_code error;
    // The folder is built afresh: copy_file without options reports an existing target as an
    // error, so files of an earlier build would stop the copying.
    fs::remove_all(root, error);
    fs::create_directories(root);
    for (const CopiedFile& file : folder.files) {
        const fs::path target = root / file.name;
        fs::create_directories(target.parent_path());
        // The file's content, never a link: the disc holds no links.
        fs::copy_file(fs::canonical(file.source), target, error);
        // This covers the copy alone; a source that has vanished makes fs::canonical throw its own
        // exception.
        if (error) {
            throw std::runtime_error("cannot copy " + file.source.string() + " into the " +
                                     "program's folder: " + error.message());
        }
        // Only what is started directly gets 0755. Libraries and data get 0644, as the loader maps
        // libraries without needing their execute bit. Setting both outright keeps the source
        // files' modes off the disc.
        const bool runs = file.name == folder.programName || file.name == folder.loaderName ||
                          file.name == folder.launcherName;
        fs::permissions(target, runs ? fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec
                                     : fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read);
    }
    WriteFileReplacing(root / kNoticesName, folder.notices);
    return {kProgramFolderName};
}

}  // namespace disctool
