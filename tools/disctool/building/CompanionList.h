// The companion list beside a program (PROGRAM.folder), which its build writes: what the
// program's folder on the disc holds besides the program and what the program contains, for the
// folder and its notices. One "NAME<TAB>SOURCE" line for each further file of the folder (NAME
// inside the folder; a relative SOURCE is taken from the list's own folder), with a third field
// for some:
//   own            the project's own file, which no package's notice covers;
//   notices=DIR    a file that a toolchain recipe built, whose notice is its record DIR
//                  (share/notices/<package> of the recipe's folder, see RecipeNotice);
//   linked         no file of the folder: SOURCE is linked into the program, NAME says what
//                  of it; SOURCE is a static library of a Debian package or a record (of a
//                  recipe, or of the build);
//   launcher       the program's launcher (the project's own), under the program's name: the
//                  program then lies beside it as NAME.bin (platform/DiscLayout.h);
//   launcher-linked  as linked, for what the launcher contains.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/disctool/building/PackageNotices.h"

namespace disctool {

inline constexpr const char* kCompanionListSuffix = ".folder";

struct Companion {
    enum class Kind { kPackaged, kOwn, kRecipe, kLinked, kLauncher, kLauncherLinked };
    CopiedFile file;
    Kind kind = Kind::kPackaged;
    std::filesystem::path record;  // of a kRecipe file
};

// The list beside `program`, or none when it has no list. Throws std::runtime_error naming the
// line of a malformed entry, and a source that is missing.
std::vector<Companion> CompanionsOf(const std::filesystem::path& program);

// The notices of what the program contains, from its kLinked companions: a record by its
// notice (RecipeNotice), a static library by the Debian package it belongs to. `work` is a
// folder for the package queries.
std::vector<PackageNotice> LinkedNotices(const std::vector<CopiedFile>& linked,
                                         const std::filesystem::path& work);

// Adds `name` to the notice of the record in `notices`, read once for all of its names.
void AddRecordedFile(std::vector<PackageNotice>& notices, const std::filesystem::path& record,
                     const std::string& name);

}  // namespace disctool
