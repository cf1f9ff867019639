// Checks of the folders and files named on the command line.
#pragma once

#include <filesystem>
#include <string>

namespace disctool {

// The folder as given; throws std::runtime_error "no such folder: DIR" when it is not one.
std::filesystem::path RequireFolder(const std::string& folder);
// The file as given; throws std::runtime_error "no such file: FILE" when it is not one.
std::filesystem::path RequireFile(const std::string& file);

}  // namespace disctool
