/*
 * Turns a wrong path argument into an exception that names it; the error_code overloads return
 * false on a file-system error, so an unreachable path gets the same message as a missing one.
 */
#include "tools/disctool/io/DiscFolder.h"

#include <stdexcept>
#include <system_error>

namespace disctool {

std::filesystem::path RequireFolder(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw std::runtime_error("no such folder: " + folder);
    }
    return folder;
}

std::filesystem::path RequireFile(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        throw std::runtime_error("no such file: " + file);
    }
    return file;
}

}  // namespace disctool
