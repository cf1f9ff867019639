#include "tools/disctool/io/ReplaceFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "persist/ObjStream.h"

namespace disctool {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, int error) {
    throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(error));
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

void WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes) {
    // A name beginning with "." is one the disc tree walk passes over, should it ever stay.
    std::string temporary =
        (file.parent_path() / ("." + file.filename().string() + ".new-XXXXXX")).string();
    // mkstemp creates the file exclusively: it never opens an existing file or a link.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        Fail(file, errno);
    }
    const bool written = WriteAll(fd, bytes) && fchmod(fd, 0644) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        Fail(file, error);
    }
    // rename replaces the directory entry: a link of that name goes, its target stays.
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        Fail(file, error);
    }
}

void WriteObjectReplacing(const std::filesystem::path& file, const persist::TObject* object) {
    WriteFileReplacing(file, persist::WriteObjectToBytes(object));
}

}  // namespace disctool
