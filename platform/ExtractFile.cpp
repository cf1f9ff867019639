/*
 * Carries out extraction's file steps with single POSIX calls, leaving errno as they set it.
 */
#include "platform/ExtractFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace platform::detail {

int CreateFreshFile(const std::filesystem::path& folder, std::filesystem::path& created) {
    // mkostemp creates the file with O_CREAT | O_EXCL.
    std::string templ = (folder / ".extract-XXXXXX").string();
    // The six X's must end the template: mkostemp overwrites them in place, so templ holds the
    // real name afterwards.
    const int fd = mkostemp(templ.data(), O_CLOEXEC);
    if (fd >= 0) {
        created = templ;
    }
    return fd;
}

bool ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFile(const std::filesystem::path& file) {
    unlink(file.c_str());
}

std::string ZipFileName(const std::filesystem::path& file) {
    return file.string();
}

}  // namespace platform::detail
