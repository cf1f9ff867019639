/*
 * Plans and writes the program's folder in two separate steps. Planning reads the companion list,
 * follows the libraries of the program and of the ELF companions, checks that no two files claim
 * one name and gathers the package notices, all without touching the disc. Writing then relies on
 * the finished plan: it replaces the folder, copies each file, sets its permissions and adds the
 * notices text.
 */
#include "tools/disctool/building/ProgramFolder.h"

#include <stdlib.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>

#include "tools/disctool/building/ElfImage.h"
#include "tools/disctool/building/SharedLibraries.h"
#include "tools/disctool/io/ReplaceFile.h"

namespace disctool {
namespace fs = std::filesystem;
namespace {

// A file shorter than four bytes leaves the stream failed and counts as no ELF file, as does one
// that cannot be opened.
bool IsElf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    // The literal is in two parts because the E is a hexadecimal digit and would otherwise be read
    // as part of the \x escape.
    return in && std::string(magic, 4) ==
                     "\x7f"
                     "ELF";
}

struct Companion {
    CopiedFile file;
    bool own = false;
};

// Reads the list beside the program. A missing list gives an empty result, while a malformed line
// or a missing source throws, with the list's name in the message.
std::vector<Companion> CompanionsOf(const fs::path& program) {
    const fs::path list = program.string() + kCompanionListSuffix;
    std::vector<Companion> companions;
    std::ifstream in(list);
    if (!in) {
        return companions;
    }
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const size_t tab = line.find('\t');
        const fs::path name = line.substr(0, tab);
        // Normalising comes before the test for "..", so "a/../../b" becomes "../b" and is refused
        // just as a plain "../b" is. Without this a line could place a file outside the program's
        // folder.
        if (tab == std::string::npos || name.empty() || name.is_absolute() ||
            name.lexically_normal().string().rfind("..", 0) == 0) {
            throw std::runtime_error(list.string() + ":" + std::to_string(lineNumber) +
                                     ": not a NAME<TAB>SOURCE line inside the folder");
        }
        std::string rest = line.substr(tab + 1);
        const size_t mark = rest.find('\t');
        // Without a second tab, mark is npos: own stays false and the substr below takes the whole
        // rest as the source.
        const bool own = mark != std::string::npos && rest.substr(mark + 1) == "own";
        if (mark != std::string::npos && !own) {
            throw std::runtime_error(list.string() + ":" + std::to_string(lineNumber) +
                                     ": the third field can only be \"own\"");
        }
        fs::path source = rest.substr(0, mark);
        if (source.is_relative()) {
            source = list.parent_path() / source;
        }
        // With an error code the test does not throw, so a path that cannot be examined ends in
        // the same message as a missing one.
        std::error_code error;
        if (!fs::is_regular_file(source, error)) {
            throw std::runtime_error("the program's folder needs " + source.string() +
                                     ", which is not installed (" + list.string() + ")");
        }
        companions.push_back({{name.lexically_normal().string(), source}, own});
    }
    return companions;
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

    // The program must stay first, because FollowLibraries takes the loader from the first file.
    // Fonts and configuration are left out, as they have no libraries to follow.
    std::vector<fs::path> elfFiles = {program};
    for (const Companion& companion : companions) {
        if (IsElf(companion.file.source)) {
            elfFiles.push_back(companion.file.source);
        }
    }
    const LibraryClosure closure = FollowLibraries(elfFiles, SystemLibraryFolders());
    // A statically linked program names no loader and ends here.
    if (closure.interpreter.empty()) {
        throw std::runtime_error(program.string() + " names no dynamic loader");
    }
    folder.loaderName = fs::path(closure.interpreter).filename().string();

    folder.files.push_back({folder.programName, program});
    folder.files.push_back({folder.loaderName, closure.interpreter});
    for (const auto& [name, file] : closure.libraries) {
        folder.files.push_back({"lib/" + name, file});
    }
    folder.ownFiles.insert(folder.programName);
    for (const Companion& companion : companions) {
        folder.files.push_back(companion.file);
        if (companion.own) {
            folder.ownFiles.insert(companion.file.name);
        }
    }
    // A clash can arise when a companion is listed as "lib/X" and X is also found by following
    // libraries. It is caught here, before the copying, where the second copy would fail on the
    // existing target.
    std::set<std::string> names;
    for (const CopiedFile& file : folder.files) {
        if (!names.insert(file.name).second) {
            throw std::runtime_error("the program's folder would hold two files named " +
                                     file.name);
        }
    }

    // Everything but the project's own files comes from a package.
    std::vector<CopiedFile> thirdParty;
    for (const CopiedFile& file : folder.files) {
        if (!folder.ownFiles.contains(file.name)) {
            thirdParty.push_back(file);
        }
    }
    // Gives the package queries a folder to work in and must live until NoticesOfFiles has
    // returned.
    const PackageQueryFolder work;
    folder.notices =
        NoticesText(folder.programName, folder.loaderName, NoticesOfFiles(thirdParty, work.Path()));
    return folder;
}

std::vector<std::string> WriteProgramFolder(const fs::path& discRoot, const ProgramFolder& folder) {
    const fs::path root = discRoot / kProgramFolderName;
    std::error_code error;
    // Clears what an earlier run left, since copy_file does not overwrite an existing target.
    fs::remove_all(root, error);
    fs::create_directories(root);
    for (const CopiedFile& file : folder.files) {
        const fs::path target = root / file.name;
        // Names may contain folders, as "lib/" does for the libraries.
        fs::create_directories(target.parent_path());
        // The file's content, never a link: the disc holds no links.
        fs::copy_file(fs::canonical(file.source), target, error);
        if (error) {
            throw std::runtime_error("cannot copy " + file.source.string() + " into the " +
                                     "program's folder: " + error.message());
        }
        // The program and the loader get mode 755, everything else 644, whatever mode the source
        // had. Libraries need no execute permission to be loaded.
        const bool runs = file.name == folder.programName || file.name == folder.loaderName;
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
