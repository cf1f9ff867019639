#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/DiscFile.h"
#include "platform/DiscFileSystem.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/WindowsNames.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Closes a handle on every path out of a scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

// Links and junctions are followed: the handle is the entry they lead to, and its final path
// says where that lies. Checking the open handle, not the name, leaves no gap for a link that
// is swapped in between.
HANDLE OpenFollowing(const fs::path& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The entry's real path ("\\?\D:\..."); empty when the system cannot give one (a device).
std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

bool IsInside(const std::wstring& entry, const std::wstring& root) {
    if (entry.empty() || root.empty() || entry.size() < root.size() ||
        !detail::SameNameIgnoringCase(std::wstring_view(entry).substr(0, root.size()), root)) {
        return false;
    }
    return entry.size() == root.size() || root.back() == L'\\' || entry[root.size()] == L'\\';
}

// Opens the disc entry at `path` and checks that it lies below the disc root, links resolved.
// Sets `why` and gives an invalid handle when it does not.
HANDLE OpenInsideDisc(const DiscFileSystem& disc, const fs::path& path, DWORD access,
                      std::string& why) {
    const Handle root(OpenFollowing(disc.Root(), FILE_READ_ATTRIBUTES));
    Handle entry(OpenFollowing(path, access));
    if (!root.Valid() || !entry.Valid()) {
        why = "It cannot be opened (system error " + std::to_string(GetLastError()) + ").";
        return INVALID_HANDLE_VALUE;
    }
    if (GetFileType(entry.Get()) != FILE_TYPE_DISK) {
        why = "It is not a regular file.";  // a device name such as CON or NUL
        return INVALID_HANDLE_VALUE;
    }
    if (!IsInside(FinalPath(entry.Get()), FinalPath(root.Get()))) {
        why = "It lies outside the disc.";
        return INVALID_HANDLE_VALUE;
    }
    return entry.Release();
}

[[noreturn]] void ThrowOpenError(const std::string& file, const std::string& why) {
    throw Error("Cannot open file \"" + file + "\". " + why);
}

// A regular file's handle as a C runtime descriptor, which the streams are made from.
DiscFile AdoptHandle(HANDLE opened, const fs::path& native,
                     DiscFile (*adopt)(int, const fs::path&)) {
    Handle handle(opened);
    if (GetFileType(handle.Get()) != FILE_TYPE_DISK) {
        ThrowOpenError(ProgramPath(native), "It is not a regular file.");
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle.Get()), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        ThrowOpenError(ProgramPath(native), std::strerror(errno));
    }
    handle.Release();
    return adopt(descriptor, native);
}

}  // namespace

DiscFile DiscFile::Adopt(int descriptor, const fs::path& native) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        _close(descriptor);
        ThrowOpenError(ProgramPath(native), "It cannot be examined.");
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        _close(descriptor);
        ThrowOpenError(ProgramPath(native), "It is a folder.");
    }
    const int64_t size =
        (static_cast<int64_t>(info.nFileSizeHigh) << 32) | static_cast<int64_t>(info.nFileSizeLow);
    return DiscFile(descriptor, size, native);
}

void DiscFile::CloseDescriptor(int descriptor) {
    _close(descriptor);
}

int64_t DiscFile::Read(void* buffer, int64_t size) {
    // The C runtime reads at most an unsigned int at once.
    const auto chunk = static_cast<unsigned int>(std::min<int64_t>(size, 1 << 30));
    const int delivered = _read(descriptor_, buffer, chunk);
    if (delivered < 0) {
        throw Error("Cannot read file \"" + ProgramPath(native_) + "\". " + std::strerror(errno));
    }
    return delivered;
}

std::FILE* DiscFile::NewStream() const {
    // A duplicate shares the file's position, as the header says.
    const int copy = _dup(descriptor_);
    if (copy < 0 || _lseeki64(copy, 0, SEEK_SET) != 0) {
        if (copy >= 0) {
            _close(copy);
        }
        ThrowOpenError(ProgramPath(native_), std::strerror(errno));
    }
    std::FILE* stream = _fdopen(copy, "rb");
    if (stream == nullptr) {
        _close(copy);
        ThrowOpenError(ProgramPath(native_), std::strerror(errno));
    }
    return stream;
}

DiscFile OpenDiscFile(const DiscFileSystem& disc, std::string_view discPath) {
    const std::optional<fs::path> native = disc.Resolve(discPath);
    if (!native) {
        ThrowOpenError(std::string(discPath), "No such file on the disc.");
    }
    std::string why;
    const HANDLE handle = OpenInsideDisc(disc, *native, GENERIC_READ, why);
    if (handle == INVALID_HANDLE_VALUE) {
        ThrowOpenError(ProgramPath(*native), why);
    }
    return AdoptHandle(handle, *native, &DiscFile::Adopt);
}

DiscFile OpenRegularFile(const fs::path& file) {
    const HANDLE handle = OpenFollowing(file, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE) {
        ThrowOpenError(ProgramPath(file), "It cannot be opened (system error " +
                                              std::to_string(GetLastError()) + ").");
    }
    return AdoptHandle(handle, file, &DiscFile::Adopt);
}

bool FolderInsideDisc(const DiscFileSystem& disc, std::string_view discPath) {
    const std::optional<fs::path> native = disc.Resolve(discPath);
    if (!native) {
        return false;
    }
    std::string why;
    const Handle folder(OpenInsideDisc(disc, *native, FILE_READ_ATTRIBUTES, why));
    BY_HANDLE_FILE_INFORMATION info{};
    return folder.Valid() && GetFileInformationByHandle(folder.Get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace platform
