#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Error.h"
#include "platform/Paths.h"

namespace platform {
namespace fs = std::filesystem;

// The system's temporary directory is shared on Linux, and the program writes predictable names
// there ("rv0182.pdf") that it later deletes by pattern. So the program uses a folder of its own
// that only the user can write to, and refuses one that another user could have prepared.
fs::path EnsurePrivateDirectory(const fs::path& folder) {
    const std::string shown = folder.string();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw Error("The temporary directory " + shown +
                    " cannot be created: " + std::strerror(errno));
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        throw Error("The temporary directory " + shown +
                    " cannot be examined: " + std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) {
        throw Error("The temporary directory " + shown + " is a link; it is not used.");
    }
    if (!S_ISDIR(info.st_mode)) {
        throw Error("The temporary directory " + shown + " is not a directory; it is not used.");
    }
    if (info.st_uid != geteuid()) {
        throw Error("The temporary directory " + shown +
                    " belongs to another user; it is not used.");
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        throw Error("The temporary directory " + shown +
                    " can be written by other users; it is not used.");
    }
    return folder;
}

std::string TempDirPath() {
    fs::path folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        folder = fs::path(runtime) / "autorun_hr";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        const fs::path base = tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::path("/tmp");
        folder = base / ("autorun_hr-" + std::to_string(geteuid()));
    }
    return WithBackslash(ProgramPath(EnsurePrivateDirectory(folder)));
}

}  // namespace platform
