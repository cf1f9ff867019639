#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace platform {

class DiscFileSystem;

// A regular file of the disc, open for reading. Opening never leaves the disc root, not even
// through a link (a link inside the disc still works), never blocks on a pipe or a device, and
// refuses whatever is not a regular file: such an entry could hang or flood the reader.
class DiscFile {
public:
    DiscFile(DiscFile&& other) noexcept;
    DiscFile& operator=(DiscFile&& other) noexcept;
    DiscFile(const DiscFile&) = delete;
    DiscFile& operator=(const DiscFile&) = delete;
    ~DiscFile();

    // The size the system gave when the file was opened. A reader must not take more bytes
    // than this: a file that delivers more is not what it claims to be.
    int64_t Size() const { return size_; }
    // The native path, for messages.
    const std::filesystem::path& Native() const { return native_; }

    // A new stdio stream over the file from its first byte, owned by the caller. Streams of
    // one file share its position: use one at a time.
    std::FILE* NewStream() const;
    // Reads up to `size` bytes from the file's own position (its first byte after opening);
    // 0 at its end. Throws platform::Error naming the file when the system cannot read it.
    int64_t Read(void* buffer, int64_t size);

private:
    friend DiscFile OpenDiscFile(const DiscFileSystem& disc, std::string_view discPath);
    friend DiscFile OpenRegularFile(const std::filesystem::path& file);
    DiscFile(int descriptor, int64_t size, std::filesystem::path native);
    // Takes an opened descriptor: a regular file only, then in blocking mode again.
    static DiscFile Adopt(int descriptor, const std::filesystem::path& native);
    // The system's own close of a descriptor this class owns.
    static void CloseDescriptor(int descriptor);

    int descriptor_ = -1;
    int64_t size_ = 0;
    std::filesystem::path native_;
};

// The regular file at the disc path. Throws platform::Error naming the file when there is
// none, when it is something else (a folder, a pipe, a device) or lies outside the disc.
DiscFile OpenDiscFile(const DiscFileSystem& disc, std::string_view discPath);

// The same for a native path, without the confinement to a disc (for the publisher's tool and
// tests, which name their files themselves).
DiscFile OpenRegularFile(const std::filesystem::path& file);

// Whether the disc path names a folder that can be entered without leaving the disc root.
bool FolderInsideDisc(const DiscFileSystem& disc, std::string_view discPath);

}  // namespace platform
