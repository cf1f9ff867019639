#include "tools/disctool/building/ProgramFolder.h"

#include <stdlib.h>

#include <algorithm>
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

bool IsElf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in && std::string(magic, 4) ==
                     "\x7f"
                     "ELF";
}

struct Companion {
    enum class Kind { kPackaged, kOwn, kRecipe, kLinked };
    CopiedFile file;
    Kind kind = Kind::kPackaged;
    fs::path record;  // of a kRecipe file
};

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
        const std::string where = list.string() + ":" + std::to_string(lineNumber);
        const size_t tab = line.find('\t');
        const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        const size_t mark = rest.find('\t');
        const std::string third = mark == std::string::npos ? "" : rest.substr(mark + 1);
        Companion companion;
        if (third == "own") {
            companion.kind = Companion::Kind::kOwn;
        } else if (third == "linked") {
            companion.kind = Companion::Kind::kLinked;
        } else if (third.rfind("notices=", 0) == 0 && third.size() > 8) {
            companion.kind = Companion::Kind::kRecipe;
            companion.record = third.substr(8);
        } else if (mark != std::string::npos) {
            throw std::runtime_error(where +
                                     ": the third field can only be \"own\", \"linked\" "
                                     "or \"notices=DIR\"");
        }
        const fs::path name = line.substr(0, tab);
        const bool inside =
            !name.is_absolute() && name.lexically_normal().string().rfind("..", 0) != 0;
        if (tab == std::string::npos || name.empty() ||
            (!inside && companion.kind != Companion::Kind::kLinked)) {
            throw std::runtime_error(where + ": not a NAME<TAB>SOURCE line inside the folder");
        }
        fs::path source = rest.substr(0, mark);
        if (source.is_relative()) {
            source = list.parent_path() / source;
        }
        std::error_code error;
        const bool found = companion.kind == Companion::Kind::kLinked
                               ? fs::exists(source, error)
                               : fs::is_regular_file(source, error);
        if (!found) {
            throw std::runtime_error("the program's folder needs " + source.string() +
                                     ", which is not installed (" + list.string() + ")");
        }
        companion.file = {companion.kind == Companion::Kind::kLinked
                              ? name.string()
                              : name.lexically_normal().string(),
                          source};
        companions.push_back(std::move(companion));
    }
    return companions;
}

// Adds `name` to the notice of the recipe's record, read once.
void AddRecipeFile(std::vector<PackageNotice>& notices, const fs::path& record,
                   const std::string& name) {
    PackageNotice notice = RecipeNotice(record);
    const auto same = std::find_if(notices.begin(), notices.end(), [&](const PackageNotice& n) {
        return n.package == notice.package && n.version == notice.version;
    });
    if (same != notices.end()) {
        same->files.push_back(name);
        return;
    }
    notice.files.push_back(name);
    notices.push_back(std::move(notice));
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

    std::vector<fs::path> elfFiles = {program};
    for (const Companion& companion : companions) {
        if (companion.kind != Companion::Kind::kLinked && IsElf(companion.file.source)) {
            elfFiles.push_back(companion.file.source);
        }
    }
    const LibraryClosure closure = FollowLibraries(elfFiles, SystemLibraryFolders());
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
        if (companion.kind == Companion::Kind::kLinked) {
            folder.linked.push_back(companion.file);
            continue;
        }
        folder.files.push_back(companion.file);
        if (companion.kind == Companion::Kind::kOwn) {
            folder.ownFiles.insert(companion.file.name);
        } else if (companion.kind == Companion::Kind::kRecipe) {
            folder.recipeRecords.emplace(companion.file.name, companion.record);
        }
    }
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
    for (const CopiedFile& file : folder.files) {
        if (const auto record = folder.recipeRecords.find(file.name);
            record != folder.recipeRecords.end()) {
            AddRecipeFile(notices.copied, record->second, file.name);
        } else if (!folder.ownFiles.contains(file.name)) {
            packaged.push_back(file);
        }
    }
    for (PackageNotice& notice : NoticesOfFiles(packaged, work.Path())) {
        notices.copied.push_back(std::move(notice));
    }
    std::vector<CopiedFile> linkedLibraries;
    for (const CopiedFile& part : folder.linked) {
        if (fs::is_directory(part.source, error)) {
            AddRecipeFile(notices.linked, part.source, part.name);
        } else {
            linkedLibraries.push_back(part);
        }
    }
    if (!linkedLibraries.empty()) {
        for (PackageNotice& notice : NoticesOfFiles(linkedLibraries, work.Path())) {
            notices.linked.push_back(std::move(notice));
        }
    }
    folder.notices = NoticesText(folder.programName, folder.loaderName, notices);
    return folder;
}

std::vector<std::string> WriteProgramFolder(const fs::path& discRoot, const ProgramFolder& folder) {
    const fs::path root = discRoot / kProgramFolderName;
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(root);
    for (const CopiedFile& file : folder.files) {
        const fs::path target = root / file.name;
        fs::create_directories(target.parent_path());
        // The file's content, never a link: the disc holds no links.
        fs::copy_file(fs::canonical(file.source), target, error);
        if (error) {
            throw std::runtime_error("cannot copy " + file.source.string() + " into the " +
                                     "program's folder: " + error.message());
        }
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
