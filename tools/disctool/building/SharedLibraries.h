// Finding the shared libraries that programs and plugins load, as the dynamic loader of the
// build machine would find them, so that they can be copied beside the program.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace disctool {

// A library that an ELF file needs is installed nowhere the loader looks.
class MissingLibrary : public std::runtime_error {
public:
    MissingLibrary(const std::string& library, const std::filesystem::path& neededBy)
        : std::runtime_error("the library " + library + " that " + neededBy.string() +
                             " needs is not installed"),
          library_(library) {}
    const std::string& Library() const { return library_; }

private:
    std::string library_;
};

struct LibraryClosure {
    std::string interpreter;  // the loader that the first file names (PT_INTERP)
    // Every library needed, directly or through another, by its name (DT_NEEDED) and the file
    // it was found in; the loader itself is not among them.
    std::map<std::string, std::filesystem::path> libraries;
};

// The folders the loader searches after an object's own search path: those of
// /etc/ld.so.conf (with its includes), then the default ones.
std::vector<std::filesystem::path> SystemLibraryFolders();

// Follows the DT_NEEDED entries of `files` (the program first, then plugins) and of every
// library found, through each object's own search path ($ORIGIN resolved) and then `folders`.
// Throws MissingLibrary for the first library found nowhere, std::runtime_error for a file
// that is no ELF file of this machine.
LibraryClosure FollowLibraries(const std::vector<std::filesystem::path>& files,
                               const std::vector<std::filesystem::path>& folders);

}  // namespace disctool
