// The program on the disc and what starts it: autorun.inf for Windows, a desktop entry and a
// start script for Linux. Both start the program with the disc root as its current directory,
// which it needs for every disc path.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace disctool {

inline constexpr const char* kStartScriptName = "autorun.sh";
inline constexpr const char* kDesktopEntryName = "autorun.desktop";
inline constexpr const char* kAutorunInfName = "autorun.inf";

// The start script that starts `programName` from the folder the script lies in.
std::string StartScript(const std::string& programName);
// The desktop entry that runs the start script beside it (through %k, its own location).
std::string DesktopEntry(const std::string& programName);
// autorun.inf, opening `programName` from the disc root.
std::string AutorunInf(const std::string& programName);

// Copies `program` into the disc root under its own name (mode 0755) and writes the three
// launchers beside it. Returns the disc names written, the program first. Throws
// std::runtime_error.
std::vector<std::string> PlaceProgram(const std::filesystem::path& discRoot,
                                      const std::filesystem::path& program);

// `autorun_hr` beside the running disctool, when it exists.
std::filesystem::path DefaultProgram();

}  // namespace disctool
