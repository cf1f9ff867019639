// What a Windows program loads: the DLL names of a PE file's import tables, and the DLLs that a
// program folder must carry beside the program; and whether a PE file has symbols to strip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace disctool {

// No program or DLL of the disc comes near this; a larger file is refused unread.
inline constexpr std::uintmax_t kLargestPeFile = std::uintmax_t{512} << 20;

// The DLL names that the PE file's import table and delay-load import table name, in table
// order. Throws std::runtime_error naming the file when it is no well-formed PE file or is
// larger than `largestFile` (another bound than the usual for tests only).
std::vector<std::string> PeImportedDlls(const std::filesystem::path& file,
                                        std::uintmax_t largestFile = kLargestPeFile);

// Whether the PE file carries a symbol table or debug sections, which a strip program would
// remove. Throws std::runtime_error naming the file when it is no well-formed PE file.
bool PeCarriesSymbols(const std::filesystem::path& file);

// The DLLs found in `searchFolders` (names compared without letter case, the first folder that
// has one wins) that the program loads, directly or through another of them, each once, in the
// order they were found. A name found in no folder is one of Windows' own and is left out.
std::vector<std::filesystem::path> DllsOfProgram(
    const std::vector<std::filesystem::path>& programFiles,
    const std::vector<std::filesystem::path>& searchFolders);

}  // namespace disctool
