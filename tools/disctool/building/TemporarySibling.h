// A folder of a build's own beside the folder it is meant for, so that the finished folder takes
// its place by a rename on the same file system, and nothing of a failed build stays.
#pragma once

#include <filesystem>
#include <string>

namespace disctool {

// A new folder beside `near`, named after it with a leading "." and `purpose`, removed with
// everything in it unless it is released.
class TemporarySibling {
public:
    // Throws std::runtime_error naming `near` when the folder cannot be made.
    TemporarySibling(const std::filesystem::path& near, const std::string& purpose);
    ~TemporarySibling();
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder stays: it has been renamed into place, or is kept on purpose.
    void Release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

}  // namespace disctool
