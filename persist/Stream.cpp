/*
 * Moves bytes to and from a disk file through stdio, or a growing string in memory, behind one
 * stream interface. Both streams keep their own position, and the file stream its size too, so
 * Seek works out its target from these numbers. Read and Write advance the position only after
 * bytes have moved. Failures are thrown as exceptions. After writing a file, call Close() to learn
 * whether the last buffered data got out, because the destructor drops that result.
 */
#include "persist/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "persist/Error.h"

namespace persist {

TStream::~TStream() = default;

namespace {

// The sum is not range-checked here; both Seek methods refuse a negative result. With origin End,
// size 100 and offset -8 give 92.
int64_t NewPosition(int64_t current, int64_t size, int64_t offset, SeekOrigin origin) {
    switch (origin) {
        case SeekOrigin::Begin:
            return offset;
        case SeekOrigin::Current:
            return current + offset;
        case SeekOrigin::End:
            return size + offset;
    }
    return current;
}

// The stdio buffer of a file stream; the buffered object reader asks for 4096 at a time.
constexpr size_t kFileBufferSize = 64 * 1024;

}  // namespace

TFileStream::TFileStream(const std::filesystem::path& file, Mode mode) : path_(file), mode_(mode) {
    buffer_ = std::make_unique<char[]>(kFileBufferSize);
#ifdef _WIN32
    // Windows' paths are wide: the C runtime's wide open takes them whole.
    file_ = _wfopen(file.c_str(), mode == Mode::Read ? L"rb" : L"w+b");
#else
    file_ = std::fopen(file.c_str(), mode == Mode::Read ? "rb" : "w+b");
#endif
    if (file_ == nullptr) {
        // Copied at once, since building the message may itself change errno.
        const int error = errno;
        throw Exception("Cannot open file \"" + file.string() + "\". " + std::strerror(error));
    }
    std::setvbuf(file_, buffer_.get(), _IOFBF, kFileBufferSize);
    if (mode == Mode::Read) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (ec) {
            // A throwing constructor runs no destructor, so the handle has to be closed here.
            std::fclose(file_);
            throw Exception("Cannot open file \"" + file.string() + "\". " + ec.message());
        }
        size_ = static_cast<int64_t>(size);
    }
}

// position_ starts at 0, so the handle must stand at the start of the file, with no I/O done on it
// before setvbuf.
TFileStream::TFileStream(std::FILE* adopted, const std::filesystem::path& file, int64_t size)
    : path_(file), mode_(Mode::Read), file_(adopted), size_(size) {
    if (file_ == nullptr) {
        throw Exception("Cannot open file \"" + file.string() + "\".");
    }
    buffer_ = std::make_unique<char[]>(kFileBufferSize);
    std::setvbuf(file_, buffer_.get(), _IOFBF, kFileBufferSize);
}

TFileStream::~TFileStream() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void TFileStream::Close() {
    if (file_ == nullptr) {
        return;
    }
    const int result = std::fclose(file_);
    // Cleared before the throw, so the destructor does not close the handle a second time.
    file_ = nullptr;
    if (result != 0) {
        throw Exception("Write error in file \"" + path_.string() + "\".");
    }
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0) {
        return 0;
    }
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), file_);
    // A short count alone means end of file; only the error flag makes it a failure.
    if (got < static_cast<size_t>(count) && std::ferror(file_)) {
        throw Exception("Read error in file \"" + path_.string() + "\".");
    }
    position_ += static_cast<int64_t>(got);
    return static_cast<int64_t>(got);
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    // Refused before stdio sees it: a failed write would leave the handle's error flag set
    // and fail every later short read.
    if (mode_ == Mode::Read) {
        throw Exception("Cannot write to file \"" + path_.string() + "\". It is open for reading.");
    }
    if (count <= 0) {
        return 0;
    }
    const size_t put = std::fwrite(buffer, 1, static_cast<size_t>(count), file_);
    if (put < static_cast<size_t>(count)) {
        throw Exception("Write error in file \"" + path_.string() + "\".");
    }
    position_ += static_cast<int64_t>(put);
    // Overwriting inside the file leaves the size alone: at position 40 of 100, writing 10 bytes
    // gives position 50, size 100.
    size_ = std::max(size_, position_);
    return static_cast<int64_t>(put);
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin) {
    const int64_t target = NewPosition(position_, size_, offset, origin);
    if (target < 0 || std::fseek(file_, static_cast<long>(target), SEEK_SET) != 0) {
        throw Exception("Seek error in file \"" + path_.string() + "\".");
    }
    position_ = target;
    return position_;
}

void TFileStream::SetSize(int64_t size) {
    // The size is changed through the file's name: the read-only handle would not stop it.
    if (mode_ == Mode::Read) {
        throw Exception("Cannot set the size of file \"" + path_.string() +
                        "\". It is open for reading.");
    }
    // Pushes out buffered writes first; flushed after the resize, they could grow the file again.
    std::fflush(file_);
    std::error_code ec;
    std::filesystem::resize_file(path_, static_cast<uintmax_t>(std::max<int64_t>(size, 0)), ec);
    if (ec) {
        throw Exception("Cannot set the size of file \"" + path_.string() + "\". " + ec.message());
    }
    size_ = size;
    if (position_ > size_) {
        Seek(size_, SeekOrigin::Begin);
    }
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // Seek may leave the position past the end, and the clamp to 0 then makes the read deliver
    // nothing. With size 10 and position 8, a request for 5 bytes gets 2.
    const int64_t available = std::max<int64_t>(0, Size() - position_);
    const int64_t n = std::min(std::max<int64_t>(count, 0), available);
    if (n > 0) {
        std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
        position_ += n;
    }
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) {
        return 0;
    }
    // A position past the end leaves a gap that resize fills with zero bytes: with size 4 and
    // position 6, writing 3 bytes gives size 9 and zeros at 4 and 5.
    const auto end = static_cast<size_t>(position_ + count);
    if (end > bytes_.size()) {
        bytes_.resize(end);
    }
    std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    const int64_t target = NewPosition(position_, Size(), offset, origin);
    if (target < 0) {
        throw Exception("Seek before the start of a memory stream.");
    }
    position_ = target;
    return position_;
}

void TMemoryStream::SetSize(int64_t size) {
    bytes_.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
    position_ = std::min(position_, Size());
}

}  // namespace persist
