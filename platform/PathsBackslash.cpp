// A folder's program path ends in one backslash, the same on every system; each side supplies
// its ProgramPath.
#include "platform/Paths.h"

namespace platform {

std::string WithBackslash(std::string_view path) {
    std::string result(path);
    if (!result.empty() && result.back() != '\\') {
        result.push_back('\\');
    }
    return result;
}

std::string CurrentDirPathOf(const std::filesystem::path& directory) {
    return WithBackslash(ProgramPath(directory));
}

}  // namespace platform
