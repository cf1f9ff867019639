// The program's own folder on the disc: the program, the dynamic loader and every shared
// library that it and its plugins load, the plugins, fonts and configuration that its companion
// list names, the project's licence and the notices of everything copied. It starts on the
// user's machine with nothing installed there but the kernel.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/DiscLayout.h"
#include "tools/disctool/building/PackageNotices.h"

namespace disctool {

// Named by the disc layout, where the program looks for the root when started from it.
inline constexpr const char* kProgramFolderName = platform::disc::kLinuxProgramFolder;
inline constexpr const char* kNoticesName = "THIRD-PARTY-NOTICES.txt";
// Beside the program, its companion list (PROGRAM.folder, see CompanionList.h) names the further
// files of its folder and what the program contains. ELF files among the copied ones (libraries
// loaded by name) have their libraries followed as the program's are.

struct ProgramFolder {
    // The program's name in the folder: its own, or with a launcher NAME.bin beside the
    // launcher NAME, which a user starts by hand.
    std::string programName;
    std::string launcherName;  // empty for none (a program without a companion list)
    std::string loaderName;
    // What is copied, the program first; names are relative to the folder.
    std::vector<CopiedFile> files;
    // The names of the project's own files among them (the program, its configuration).
    std::set<std::string> ownFiles;
    // What the program contains, linked statically: what of it (name), and its static library
    // or its recipe's record (source). The same of the launcher.
    std::vector<CopiedFile> linked;
    std::vector<CopiedFile> launcherLinked;
    // The recipe's record of each copied file that a toolchain recipe built, by its name.
    std::map<std::string, std::filesystem::path> recipeRecords;
    // The companion list read, or empty when the program has none (then the folder holds no
    // plugins or fonts: a program built otherwise than by this project's CMake).
    std::filesystem::path companionList;
    std::string notices;

    // What a user starts: the launcher, or the program itself.
    const std::string& StartName() const {
        return launcherName.empty() ? programName : launcherName;
    }
};

// Everything the folder will hold, found before anything is written. Throws MissingLibrary
// for a library found nowhere, std::runtime_error for any other file missing or without a
// package.
ProgramFolder PlanProgramFolder(const std::filesystem::path& program);

// Writes the folder into the disc root. Returns the names placed in the root.
std::vector<std::string> WriteProgramFolder(const std::filesystem::path& discRoot,
                                            const ProgramFolder& folder);

}  // namespace disctool
