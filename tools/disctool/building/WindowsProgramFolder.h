// The Windows program's folder on the disc: autorun_hr.exe, stripped when a strip program for PE
// files is there, qt.conf (Qt looks for plugins in this folder alone), the project's LICENSE, the
// libraries' licences and the third-party notices. The program of scripts/windows-toolchain.sh
// contains its libraries, Qt's plugins among them, and loads Windows' own DLLs alone; its
// companion list (autorun_hr.exe.folder, CompanionList.h) names what it contains, linked, for
// the notices. A program on DLLs takes every DLL it and its platform plugin load (found through
// the PE import tables; Windows' own DLLs, which disctool knows by name, are left to Windows) and
// the plugins. No fonts: the faces the windows name (Arial, Times New Roman, Tahoma, MS Sans
// Serif) come with every Windows that the program runs on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DiscLayout.h"

namespace disctool {

inline constexpr const char* kWindowsFolderName = platform::disc::kWindowsProgramFolder;
// The strip program of MinGW-w64's binutils, which knows PE files.
inline constexpr const char* kPeStripProgram = "x86_64-w64-mingw32-strip";

struct WindowsFolder {
    std::string programName;
    struct File {
        std::string name;  // inside the folder, with forward slashes
        std::filesystem::path source;
        bool pe = false;  // a PE file, stripped when it carries symbols and stripProgram is set
    };
    // What is copied, the program first.
    std::vector<File> files;
    // MinGW-w64's strip program as found in PATH; empty when there is none.
    std::string stripProgram;
    // THIRD-PARTY-NOTICES.txt: each library's source package, version, files and copyright.
    std::string notices;
};

// The program file that `given` names: itself, or bin/autorun_hr.exe of a build tree.
std::filesystem::path WindowsProgramFile(const std::filesystem::path& given);

// Everything the folder will hold, found before anything is written. `given` is the program
// itself or a build tree of the windows preset (its bin/autorun_hr.exe). The DLLs are looked
// for in the folders that the build tree's CMakeCache.txt names, then beside the program.
// Throws std::runtime_error naming a DLL found nowhere that is not one of Windows' own, and a
// file whose origin the notices cannot name: neither a library that the toolchain or the build
// recorded (share/notices of the toolchain's prefix and of the build's MinGW runtime folder) nor
// a file of an installed Debian package; and a companion list that names anything but what the
// program contains.
WindowsFolder PlanWindowsFolder(const std::filesystem::path& given);

// Writes the folder into the disc root and returns how many PE files it copied with their
// symbols, for want of a strip program. Throws std::runtime_error.
size_t WriteWindowsFolder(const std::filesystem::path& discRoot, const WindowsFolder& folder);

// build/windows/bin/autorun_hr.exe of the source tree whose build holds the running disctool,
// when it exists.
std::filesystem::path DefaultWindowsProgram();

}  // namespace disctool
