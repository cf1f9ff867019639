#pragma once

#include <windows.h>

#include <filesystem>

namespace tests {

// Restores the process's current folder on every path out of a test.
class CurrentFolderGuard {
public:
    CurrentFolderGuard() : saved_(std::filesystem::current_path()) {}
    ~CurrentFolderGuard() { SetCurrentDirectoryW(saved_.c_str()); }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace tests
