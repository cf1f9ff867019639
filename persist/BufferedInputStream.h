#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "persist/StreamAdapter.h"

namespace persist {

// Read-ahead over a source that reports its size and position. A refill takes
// min(buffer size, bytes left in the source) and happens only once the buffer is used up.
// Writing and setting the size throw persist::Exception.
class TBufferedInputStream : public TStreamAdapter {
public:
    TBufferedInputStream(TStream* source, int32_t bufferSize, bool ownsSource);

    int64_t Read(void* buffer, int64_t count) override { return ReadBuffered(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override;
    // Moves the source and drops what was read ahead (the object stream never seeks).
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetSize(int64_t size) override;
    // The source's size, and the position of the next byte this stream delivers.
    int64_t Size() const override { return Inner()->Size(); }
    int64_t Position() const override { return Inner()->Position() - BufferedLeft(); }
    int64_t Remaining() const override { return BufferedLeft() + Inner()->Remaining(); }

    virtual void SetBufferSize(int32_t size);
    int32_t BufferSize() const { return bufferSize_; }

    // Non-virtual form of Read: small reads from the buffer stay inline.
    int64_t ReadBuffered(void* buffer, int64_t count) {
        if (count > 0 && count <= BufferedLeft()) {
            std::memcpy(buffer, buffer_.data() + bufferPosition_, static_cast<size_t>(count));
            bufferPosition_ += static_cast<size_t>(count);
            return count;
        }
        return ReadWithRefills(buffer, count);
    }

    // Bytes read ahead and not yet delivered.
    int64_t BufferedLeft() const { return static_cast<int64_t>(bufferFill_ - bufferPosition_); }

private:
    int64_t ReadWithRefills(void* buffer, int64_t count);

    std::vector<uint8_t> buffer_;
    size_t bufferFill_ = 0;
    size_t bufferPosition_ = 0;
    int32_t bufferSize_;
};

}  // namespace persist
