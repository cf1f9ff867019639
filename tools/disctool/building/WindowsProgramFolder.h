// The Windows program's folder on the disc: autorun_hr.exe stripped, every DLL it and its
// platform plugin load (found through the PE import tables; Windows' own DLLs are left to
// Windows), qt.conf, the project's LICENSE, the libraries' licences and the third-party notices
// of every library. No fonts: the faces the windows name (Arial, Times New Roman, Tahoma, MS Sans
// Serif) come with every Windows that the program runs on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DiscLayout.h"

namespace disctool {

inline constexpr const char* kWindowsFolderName = platform::disc::kWindowsProgramFolder;

struct WindowsFolder {
    std::string programName;
    struct File {
        std::string name;  // inside the folder, with forward slashes
        std::filesystem::path source;
        bool strip = false;  // a PE file, copied through the cross strip
    };
    // What is copied, the program first.
    std::vector<File> files;
    // THIRD-PARTY-NOTICES.txt: each library's source package, version, files and copyright.
    std::string notices;
};

// Everything the folder will hold, found before anything is written. `given` is the program
// itself or a build tree of the windows preset (its bin/autorun_hr.exe). The DLLs are looked
// for in the folders that the build tree's CMakeCache.txt names, then beside the program.
// Throws std::runtime_error naming a DLL found nowhere that is not one of Windows' own, and a
// file whose origin the notices cannot name: neither a library that the toolchain recorded
// (share/notices of its prefix) nor a file of an installed Debian package.
WindowsFolder PlanWindowsFolder(const std::filesystem::path& given);

// Writes the folder into the disc root. Throws std::runtime_error.
void WriteWindowsFolder(const std::filesystem::path& discRoot, const WindowsFolder& folder);

// build/windows/bin/autorun_hr.exe of the source tree whose build holds the running disctool,
// when it exists.
std::filesystem::path DefaultWindowsProgram();

}  // namespace disctool
