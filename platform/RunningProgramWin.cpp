/*
 * Finds the executable's path in a growing buffer, then spells it with long names, since
 * DiscRootOfProgram compares the folder's name with the layout's.
 */
#include <windows.h>

#include <string>

#include "platform/DiscRoot.h"

namespace platform {
namespace fs = std::filesystem;

fs::path RunningProgramFile() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (length == 0) {
            return {};
        }
        // A path cut short returns the full buffer size, so an equal length means another try,
        // with 260, 520, then 1040 characters.
        if (length < file.size()) {
            file.resize(length);
            break;
        }
        file.resize(file.size() * 2);
    }
    // Started by its short name (D:\WINDOW~1\AUTORU~1.EXE), the folder's name is its long one.
    const DWORD longLength = GetLongPathNameW(file.c_str(), nullptr, 0);
    if (longLength > 0) {
        std::wstring longFile(longLength, L'\0');
        const DWORD written = GetLongPathNameW(file.c_str(), longFile.data(), longLength);
        // The first call counted the terminator and this one does not; any other outcome falls
        // back to the path as first given.
        if (written > 0 && written < longLength) {
            longFile.resize(written);
            return fs::path(longFile);
        }
    }
    return fs::path(file);
}

}  // namespace platform
