/*
 * Does extraction's file work with Win32 and C runtime calls, turning a failed rename into an
 * errno value for the caller.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "platform/ExtractFile.h"
#include "platform/WindowsNames.h"

namespace platform::detail {

int CreateFreshFile(const std::filesystem::path& folder, std::filesystem::path& created) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            folder / (L".extract-" + std::to_wstring(random() % 100000000));
        // _O_EXCL: never an existing entry, nor one that a link holds.
        const int fd =
            _wopen(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        // Only a taken name is worth another try; a missing folder, say, would fail all 100 times.
        if (errno != EEXIST) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

bool ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    // MoveFileExW reports through GetLastError, so errno is filled in here: access denied becomes
    // EACCES, everything else EIO.
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

void RemoveFile(const std::filesystem::path& file) {
    DeleteFileW(file.c_str());
}

std::string ZipFileName(const std::filesystem::path& file) {
    const std::u8string name = file.u8string();
    // Copies the UTF-8 bytes one by one, since a u8string does not convert to a string.
    return std::string(name.begin(), name.end());
}

}  // namespace platform::detail
