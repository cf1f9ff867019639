#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace persist {

enum class SeekOrigin { Begin, Current, End };

// Abstract byte stream. Read and Write return the number of bytes actually moved; a read
// delivers fewer than asked only at the end of the data.
class TStream {
public:
    virtual ~TStream();

    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Returns the new position.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual void SetSize(int64_t size) = 0;

    virtual int64_t Size() const = 0;
    virtual int64_t Position() const = 0;
    // Bytes a reader can still get from the current position.
    virtual int64_t Remaining() const { return Size() - Position(); }
};

// A file on disk, opened read-only or created (truncated) for writing. Size and position are
// kept here, so reads neither seek nor ask the system for the size.
class TFileStream : public TStream {
public:
    enum class Mode { Read, Create };

    // Throws persist::Exception naming the file when it cannot be opened.
    explicit TFileStream(const std::filesystem::path& file, Mode mode = Mode::Read);
    // Reads a stream opened elsewhere (already checked to be the file meant), taking it over;
    // `file` names it in messages, `size` is its size.
    TFileStream(std::FILE* adopted, const std::filesystem::path& file, int64_t size);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetSize(int64_t size) override;
    int64_t Size() const override { return size_; }
    int64_t Position() const override { return position_; }

    const std::filesystem::path& Path() const { return path_; }
    // Flushes and closes the file; throws persist::Exception when the data did not reach it.
    void Close();

private:
    std::filesystem::path path_;
    Mode mode_;
    // stdio's buffer; it must outlive file_. stdio ignores a buffer size without a buffer of
    // ours and reads in blocks of 4 KiB, one system call for every refill of the reader.
    std::unique_ptr<char[]> buffer_;
    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// Bytes held in memory; writing past the end grows the content.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    TMemoryStream(const void* data, size_t size) : bytes_(static_cast<const char*>(data), size) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetSize(int64_t size) override;
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    int64_t Position() const override { return position_; }

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    int64_t position_ = 0;
};

}  // namespace persist
