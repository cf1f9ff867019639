#include "platform/DiscFile.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/DiscFileSystem.h"
#include "platform/Error.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Closes a descriptor on every path out of a scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::string RealPath(const fs::path& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return {};
    }
    std::string result(real);
    std::free(real);
    return result;
}

// Where the kernel lacks openat2 (or a sandbox forbids it): the entry's real path must lie
// below the root's, and the descriptor opened must be that very entry.
int OpenBeneathByCheck(const fs::path& root, const fs::path& relative, int flags) {
    const std::string realRoot = RealPath(root);
    const std::string realEntry = RealPath(root / relative);
    if (realRoot.empty() || realEntry.empty()) {
        return -1;
    }
    const bool inside =
        realEntry == realRoot || (realEntry.size() > realRoot.size() &&
                                  realEntry.compare(0, realRoot.size(), realRoot) == 0 &&
                                  (realRoot == "/" || realEntry[realRoot.size()] == '/'));
    if (!inside) {
        errno = EXDEV;
        return -1;
    }
    Descriptor fd(open(realEntry.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    struct stat named {};
    if (fd.Get() < 0 || fstat(fd.Get(), &opened) != 0 || lstat(realEntry.c_str(), &named) != 0) {
        return -1;
    }
    if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        errno = EXDEV;
        return -1;
    }
    return fd.Release();
}

// Opens `relative` below the disc root with `flags`; no component, link target included, may
// lead out of the root. -1 with errno set when it cannot be opened so.
int OpenBeneath(const DiscFileSystem& disc, const fs::path& relative, int flags) {
    const int rootFd = disc.RootDescriptor();
    if (rootFd < 0) {
        return -1;
    }
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const char* name = relative.empty() ? "." : relative.c_str();
    const long fd = syscall(SYS_openat2, rootFd, name, &how, sizeof how);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
        return OpenBeneathByCheck(disc.Root(), relative, flags);
    }
    return static_cast<int>(fd);
}

// The native path relative to the root it was resolved from.
fs::path RelativeToRoot(const DiscFileSystem& disc, const fs::path& native) {
    fs::path relative = native.lexically_relative(disc.Root());
    return relative == "." ? fs::path() : relative;
}

// Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

[[noreturn]] void ThrowOpenError(const fs::path& file, const std::string& why) {
    throw Error("Cannot open file \"" + file.string() + "\". " + why);
}

std::string WhyNotOpened(int error) {
    if (error == EXDEV) {
        return "It lies outside the disc.";
    }
    return std::strerror(error);
}

}  // namespace

DiscFile DiscFile::Adopt(int descriptor, const fs::path& native) {
    Descriptor owned(descriptor);
    struct stat info {};
    if (fstat(owned.Get(), &info) != 0) {
        ThrowOpenError(native, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        ThrowOpenError(native,
                       S_ISDIR(info.st_mode) ? "It is a folder." : "It is not a regular file.");
    }
    // The status flags are the ones it was opened with: one call sets them without O_NONBLOCK.
    if (fcntl(owned.Get(), F_SETFL, kReadFlags & ~O_NONBLOCK) != 0) {
        ThrowOpenError(native, std::strerror(errno));
    }
    return DiscFile(owned.Release(), static_cast<int64_t>(info.st_size), native);
}

int64_t DiscFile::Read(void* buffer, int64_t size) {
    for (;;) {
        const ssize_t delivered = read(descriptor_, buffer, static_cast<size_t>(size));
        if (delivered >= 0) {
            return delivered;
        }
        if (errno != EINTR) {
            throw Error("Cannot read file \"" + native_.string() + "\". " + std::strerror(errno));
        }
    }
}

void DiscFile::CloseDescriptor(int descriptor) {
    close(descriptor);
}

std::FILE* DiscFile::NewStream() const {
    Descriptor copy(fcntl(descriptor_, F_DUPFD_CLOEXEC, 0));
    if (copy.Get() < 0 || lseek(copy.Get(), 0, SEEK_SET) != 0) {
        ThrowOpenError(native_, std::strerror(errno));
    }
    std::FILE* stream = fdopen(copy.Get(), "rb");
    if (stream == nullptr) {
        ThrowOpenError(native_, std::strerror(errno));
    }
    copy.Release();
    return stream;
}

DiscFile OpenDiscFile(const DiscFileSystem& disc, std::string_view discPath) {
    // As spelled first: the usual case needs no lookup of its own.
    const std::optional<fs::path> spelled = disc.SpelledRelative(discPath);
    if (spelled) {
        const int fd = OpenBeneath(disc, *spelled, kReadFlags);
        if (fd >= 0) {
            return DiscFile::Adopt(fd, disc.Root() / *spelled);
        }
        if (errno != ENOENT && errno != ENOTDIR) {
            ThrowOpenError(disc.Root() / *spelled, WhyNotOpened(errno));
        }
    }
    const std::optional<fs::path> native = disc.Resolve(discPath);
    if (!native) {
        ThrowOpenError(std::string(discPath), "No such file on the disc.");
    }
    const int fd = OpenBeneath(disc, RelativeToRoot(disc, *native), kReadFlags);
    if (fd < 0) {
        ThrowOpenError(*native, WhyNotOpened(errno));
    }
    return DiscFile::Adopt(fd, *native);
}

DiscFile OpenRegularFile(const fs::path& file) {
    const int fd = open(file.c_str(), kReadFlags | O_CLOEXEC);
    if (fd < 0) {
        ThrowOpenError(file, std::strerror(errno));
    }
    return DiscFile::Adopt(fd, file);
}

bool FolderInsideDisc(const DiscFileSystem& disc, std::string_view discPath) {
    const std::optional<fs::path> native = disc.Resolve(discPath);
    if (!native) {
        return false;
    }
    const Descriptor fd(OpenBeneath(disc, RelativeToRoot(disc, *native), O_PATH | O_DIRECTORY));
    return fd.Get() >= 0;
}

}  // namespace platform
