// What starts the program on the disc: autorun.inf for Windows, a desktop entry and a start
// script for Linux. Both start the program with the disc root as its current directory; the
// script starts it from its own folder, on that folder's C library, Qt and fonts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace disctool {

inline constexpr const char* kStartScriptName = "autorun.sh";
inline constexpr const char* kDesktopEntryName = "autorun.desktop";
inline constexpr const char* kAutorunInfName = "autorun.inf";

// The start script: from the folder the script lies in, it starts `programName` in the
// program folder `folderName` through the folder's dynamic loader `loaderName`, which loads
// the libraries of the folder's lib/ and no others, as the folder's launcher does. Its messages
// name the program as the user starts it, `startName`.
std::string StartScript(const std::string& startName, const std::string& programName,
                        const std::string& folderName, const std::string& loaderName);
// The desktop entry that runs the start script beside it (through %k, its own location).
std::string DesktopEntry(const std::string& programName);
// autorun.inf, in code page 1250 as Windows reads it: the disc named `label` (UTF-8, as
// AutorunLabelProblems allows), and with a Windows program (a path inside the disc, with
// backslashes; empty for none) that program opened, its icon shown for the drive and AutoPlay's
// offer to run it in Croatian. Without one no entry names a file: the disc has none to open.
// Throws std::runtime_error for a label outside the code page.
std::string AutorunInf(const std::string& windowsProgram, const std::string& label);
// "a/b" as Windows writes it, with a backslash.
std::string WindowsPath(std::string path);
void WriteAutorunInf(const std::filesystem::path& discRoot, const std::string& text);

struct ProgramFolder;

// Writes the program's folder into the disc root and the two Linux launchers beside it
// (autorun.inf is written by WriteAutorunInf). Returns the disc names written, the program (in
// its folder) first, then its launcher in the folder when it has one. Throws
// std::runtime_error.
std::vector<std::string> PlaceProgram(const std::filesystem::path& discRoot,
                                      const ProgramFolder& folder);

// `autorun_hr` beside the running disctool, when it exists.
std::filesystem::path DefaultProgram();

}  // namespace disctool
