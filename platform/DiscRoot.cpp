/*
 * Works out the disc's root from the program file's path, then confirms it by what lies there. The
 * folder's name is compared first, so a program elsewhere is turned away before any disc lookup.
 */
#include "platform/DiscRoot.h"

#include <string_view>
#include <type_traits>

#include "platform/DiscFileSystem.h"
#include "platform/DiscLayout.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr std::string_view kOwnProgramFolder = disc::kWindowsProgramFolder;
#else
constexpr std::string_view kOwnProgramFolder = disc::kLinuxProgramFolder;
#endif

// The folder names of the layout are ASCII; a name with any other character is none of them.
bool IsNameIgnoringAsciiCase(const fs::path::string_type& name, std::string_view wanted) {
    if (name.size() != wanted.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        // Unsigned, so that a byte above 127 stays a large value where the native character is a
        // signed char, and matches no ASCII letter.
        const auto c = static_cast<std::make_unsigned_t<fs::path::value_type>>(name[i]);
        const auto lower = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
        if (lower != static_cast<unsigned char>(wanted[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

fs::path DiscRootOfProgram(const fs::path& program) {
    const fs::path folder = program.parent_path();
    // A bare file name has an empty parent, which has no file name to compare.
    if (!folder.has_filename() ||
        !IsNameIgnoringAsciiCase(folder.filename().native(), kOwnProgramFolder)) {
        return {};
    }
    fs::path root = folder.parent_path();
    const DiscFileSystem disc(root);
    // Either entry is enough; the root is refused when both are absent.
    if (!disc.FileExists(disc::kControlFile) && !disc.FolderExists(disc::kContentFolder)) {
        return {};
    }
    return root;
}

}  // namespace platform
