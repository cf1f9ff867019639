// The revelation pages of a disc: DIR/Lumora/HTML/<first character>/<number>.html.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace disctool {

struct RevelationPage {
    std::string number;  // four digits, optionally followed by "a" or "b"
    std::filesystem::path file;
};

// The pages below the disc root, in ascending order of their numbers. Folder names are matched
// without regard to letter case, as on the disc; a page's extension ".html" too. Throws
// std::runtime_error when the disc has no Lumora\HTML folder, or holds one number twice.
std::vector<RevelationPage> FindRevelationPages(const std::filesystem::path& discRoot);

}  // namespace disctool
