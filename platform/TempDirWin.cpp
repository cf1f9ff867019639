#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/WideText.h"
#include "platform/WindowsNames.h"

namespace platform {
namespace fs = std::filesystem;

// The system's temporary directory is the user's own on Windows (below the profile), so it is
// used as the system reports it. It is made when missing, and a link in its place is refused.
fs::path EnsurePrivateDirectory(const fs::path& folder) {
    const std::string shown = ProgramPath(folder);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        throw Error("The temporary directory " + shown + " cannot be created.");
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        throw Error("The temporary directory " + shown + " cannot be examined.");
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        throw Error("The temporary directory " + shown + " is a link; it is not used.");
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        throw Error("The temporary directory " + shown + " is not a directory; it is not used.");
    }
    return folder;
}

std::string TempDirPath() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) {
        throw Error("The system reports no temporary directory.");
    }
    const fs::path folder(std::wstring_view(buffer, length));
    EnsurePrivateDirectory(folder);
    return WithBackslash(detail::CodePageFromWide(std::wstring_view(buffer, length)));
}

}  // namespace platform
