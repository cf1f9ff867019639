// windows.h before winternl.h; the library's DeleteFile is no macro.
#include <windows.h>
#include <winternl.h>
#undef DeleteFile

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DiscFile.h"
#include "platform/DiscFileSystem.h"
#include "platform/Error.h"
#include "platform/FinalPathWin.h"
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

bool IsInside(const std::wstring& entry, const std::wstring& root) {
    if (entry.empty() || root.empty() || entry.size() < root.size() ||
        !detail::SameNameIgnoringCase(std::wstring_view(entry).substr(0, root.size()), root)) {
        return false;
    }
    return entry.size() == root.size() || root.back() == L'\\' || entry[root.size()] == L'\\';
}

// Opens `name` in the folder of the handle `folder`, as openat does: the name is looked up in
// that very folder, whatever has become of the path that led to it. A link or junction is
// opened itself unless `followLinks`. Sets `error` (a system error code) when it cannot.
HANDLE OpenInFolder(HANDLE folder, const std::wstring& name, ACCESS_MASK access, bool followLinks,
                    DWORD& error) {
    UNICODE_STRING text{};
    text.Buffer = const_cast<PWSTR>(name.c_str());
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes{};
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK status{};
    HANDLE handle = INVALID_HANDLE_VALUE;
    const NTSTATUS result =
        NtCreateFile(&handle, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &status,
                     nullptr, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                     FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT |
                         (followLinks ? 0 : FILE_OPEN_REPARSE_POINT),
                     nullptr, 0);
    if (result < 0) {
        error = RtlNtStatusToDosError(result);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

struct EntryIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0, indexLow = 0;
    DWORD attributes = 0;
    DWORD reparseTag = 0;
};

std::optional<EntryIdentity> IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
        return std::nullopt;
    }
    return EntryIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
                         tag.FileAttributes, tag.ReparseTag};
}

// A symbolic link, a junction or a mount point: a reparse point that names another entry.
// Others (a compressed or a cloud file) are the entry's own data.
bool LeadsElsewhere(const EntryIdentity& entry) {
    return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(entry.reparseTag);
}

// Where the system names no handle at all: the entry is reached from the root one component at
// a time, each looked up in the folder opened before it and opened itself, never what it
// leads to. Any link on the way, or a component on another volume, leaves the disc. The
// entry's handle is the one checked, or, for a reparse point of its own data, one opened
// through it that is the same file.
HANDLE OpenByWalk(HANDLE root, const fs::path& relative, DWORD access, std::string& why) {
    const std::optional<EntryIdentity> rootIdentity = IdentityOf(root);
    std::vector<std::wstring> names;
    for (const fs::path& component : relative) {
        if (!component.empty() && component != L".") {
            names.push_back(component.wstring());
        }
    }
    if (!rootIdentity || (!names.empty() && names.front() == L"..")) {
        why = "It lies outside the disc.";
        return INVALID_HANDLE_VALUE;
    }
    if (names.empty()) {  // the root itself
        const HANDLE again =
            ReOpenFile(root, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       FILE_FLAG_BACKUP_SEMANTICS);
        if (again == INVALID_HANDLE_VALUE) {
            why = "It cannot be opened (system error " + std::to_string(GetLastError()) + ").";
        }
        return again;
    }
    std::deque<Handle> walked;  // held until the end, each the folder of the next
    HANDLE folder = root;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        DWORD error = 0;
        walked.emplace_back(
            OpenInFolder(folder, names[i], last ? access : FILE_READ_ATTRIBUTES, false, error));
        if (!walked.back().Valid()) {
            why = "It cannot be opened (system error " + std::to_string(error) + ").";
            return INVALID_HANDLE_VALUE;
        }
        const std::optional<EntryIdentity> entry = IdentityOf(walked.back().Get());
        if (!entry || LeadsElsewhere(*entry) || entry->volume != rootIdentity->volume) {
            why = "It lies outside the disc.";
            return INVALID_HANDLE_VALUE;
        }
        if (last && (entry->attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            Handle through(OpenInFolder(folder, names[i], access, true, error));
            const std::optional<EntryIdentity> reached =
                through.Valid() ? IdentityOf(through.Get()) : std::nullopt;
            if (!reached || reached->volume != entry->volume ||
                reached->indexHigh != entry->indexHigh || reached->indexLow != entry->indexLow) {
                why = "It cannot be opened as the disc's file.";
                return INVALID_HANDLE_VALUE;
            }
            return through.Release();
        }
        folder = walked.back().Get();
    }
    return walked.back().Release();
}

// Opens the disc entry at `path` and checks that it lies below the disc root, links resolved.
// Sets `why` and gives an invalid handle when it does not. The final paths of the entry and
// the root tell, in drive-letter form or else in the form of the system's devices (a volume
// that the mount manager does not know has no drive-letter form); where the system gives
// neither, the entry is reached by a walk from the root that follows no link.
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
    for (const DWORD form : {VOLUME_NAME_DOS, VOLUME_NAME_NT}) {
        const std::wstring entryPath = detail::FinalPathOfHandle(entry.Get(), form);
        const std::wstring rootPath =
            entryPath.empty() ? std::wstring() : detail::FinalPathOfHandle(root.Get(), form);
        if (!entryPath.empty() && !rootPath.empty()) {
            if (!IsInside(entryPath, rootPath)) {
                why = "It lies outside the disc.";
                return INVALID_HANDLE_VALUE;
            }
            return entry.Release();
        }
    }
    return OpenByWalk(root.Get(), path.lexically_relative(disc.Root()), access, why);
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
