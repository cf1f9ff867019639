/*
 * Reads the list that lies beside a program and names the files that must accompany it, then
 * gathers the licence notices for linked parts. Each line gives a name, a source and optionally a
 * kind, and is checked completely before it becomes a companion, so one bad line or absent source
 * stops the whole reading with an exception. For the notices, a part whose source is a folder is
 * taken as a recorded notice, and the remaining parts are looked up together as libraries.
 */
#include "tools/disctool/building/CompanionList.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace disctool {
namespace fs = std::filesystem;

std::vector<Companion> CompanionsOf(const fs::path& program) {
    const fs::path list = program.string() + kCompanionListSuffix;
    std::vector<Companion> companions;
    std::ifstream in(list);
    // A list that cannot be opened counts as no companions, not as an error.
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
        // The second tab is searched in the rest, so its position counts from there: in "a", TAB,
        // "b", TAB, "own", tab is 1, rest starts at "b" and mark is 1. A line without any tab
        // leaves rest empty and is refused further down.
        const size_t tab = line.find('\t');
        const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        const size_t mark = rest.find('\t');
        const std::string third = mark == std::string::npos ? "" : rest.substr(mark + 1);
        Companion companion;
        if (third == "own") {
            companion.kind = Companion::Kind::kOwn;
        } else if (third == "linked") {
            companion.kind = Companion::Kind::kLinked;
        } else if (third == "launcher") {
            companion.kind = Companion::Kind::kLauncher;
        } else if (third == "launcher-linked") {
            companion.kind = Companion::Kind::kLauncherLinked;
        } else if (third.rfind("notices=", 0) == 0 && third.size() > 8) {
            companion.kind = Companion::Kind::kRecipe;
            // Reached by an unknown or empty third field; without a second tab the companion keeps
            // its default kind.
            companion.record = third.substr(8);
        } else if (mark != std::string::npos) {
            throw std::runtime_error(where +
                                     ": the third field can only be \"own\", \"linked\", "
                                     "\"launcher\", \"launcher-linked\" or \"notices=DIR\"");
        }
        const bool linked = companion.kind == Companion::Kind::kLinked ||
                            companion.kind == Companion::Kind::kLauncherLinked;
        const fs::path name = line.substr(0, tab);
        // Normalizing first exposes hidden climbs: "a/../../b" becomes "../b" and is refused,
        // while "a/../b" becomes "b" and passes. Linked kinds are exempt.
        const bool inside =
            !name.is_absolute() && name.lexically_normal().string().rfind("..", 0) != 0;
        if (tab == std::string::npos || name.empty() || (!inside && !linked)) {
            throw std::runtime_error(where + ": not a NAME<TAB>SOURCE line inside the folder");
        }
        fs::path source = rest.substr(0, mark);
        // A relative source counts from the list's own folder, so the current directory has no
        // influence.
        if (source.is_relative()) {
            source = list.parent_path() / source;
        }
        std::error_code error;
        // A linked source may also be a folder, which LinkedNotices reads as a notice record; the
        // other kinds need a regular file.
        const bool found = linked ? fs::exists(source, error) : fs::is_regular_file(source, error);
        if (!found) {
            throw std::runtime_error("the program's folder needs " + source.string() +
                                     ", which is not installed (" + list.string() + ")");
        }
        companion.file = {linked ? name.string() : name.lexically_normal().string(), source};
        companions.push_back(std::move(companion));
    }
    return companions;
}

// Keeps one notice per package and version: a second file of the same pair only adds its name to
// the notice already there.
void AddRecordedFile(std::vector<PackageNotice>& notices, const fs::path& record,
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

std::vector<PackageNotice> LinkedNotices(const std::vector<CopiedFile>& linked,
                                         const fs::path& work) {
    std::vector<PackageNotice> notices;
    std::vector<CopiedFile> libraries;
    std::error_code error;
    for (const CopiedFile& part : linked) {
        if (fs::is_directory(part.source, error)) {
            AddRecordedFile(notices, part.source, part.name);
        } else {
            libraries.push_back(part);
        }
    }
    if (!libraries.empty()) {
        for (PackageNotice& notice : NoticesOfFiles(libraries, work)) {
            notices.push_back(std::move(notice));
        }
    }
    return notices;
}

}  // namespace disctool
