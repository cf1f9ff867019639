#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Program form of a path: the Windows form that the program builds and compares, backslash
// separated. On Linux an absolute native path maps to it by turning "/" into "\": "/media/disc"
// is "\media\disc", the root "/" is "\".

std::string ProgramPath(const std::filesystem::path& native);
std::filesystem::path NativePath(std::string_view programPath);

// Empty stays empty; a path whose last byte is a backslash is unchanged; else "\" is appended.
std::string WithBackslash(std::string_view path);

// The current directory in program form, ending in exactly one backslash ("\media\disc\", the
// root "\"). Throws platform::Error when the system cannot report it (the folder was removed).
std::string CurrentDirPath();

// What CurrentDirPath gives when `directory` is the current directory: the formatting step on
// its own. An empty directory gives an empty text.
std::string CurrentDirPathOf(const std::filesystem::path& directory);

// The user's private temporary directory in program form, with a trailing backslash:
// $XDG_RUNTIME_DIR/autorun_hr when XDG_RUNTIME_DIR is set, else autorun_hr-<uid> in $TMPDIR (or
// /tmp). Created with mode 0700 when missing. Throws platform::Error when it exists but is a
// link, is not a directory, belongs to another user or is open to others, or cannot be made.
std::string TempDirPath();

// The same check and creation for a given native folder (the seam TempDirPath uses).
std::filesystem::path EnsurePrivateDirectory(const std::filesystem::path& folder);

// File operations on program-form paths. Letter case is resolved as Windows would.
bool FileExists(std::string_view programPath);
bool FolderExists(std::string_view programPath);

// Names (not paths) of the entries of a directory whose names match `pattern` ("*" any run,
// "?" one character, letters compared without case), whatever their kind; sorted; empty when the
// directory does not exist.
std::vector<std::string> ListDirectory(std::string_view programDir, std::string_view pattern);

// Whether a name matches a "*?" pattern as ListDirectory compares it.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Renames a file; never replaces an existing entry (in any letter case). False on failure.
bool RenameFile(std::string_view fromProgramPath, std::string_view toProgramPath);

// Deletes a file (a link itself, never its target). False on failure.
bool DeleteFile(std::string_view programPath);

}  // namespace platform
