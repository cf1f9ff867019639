/*
 * Delivers bytes from a read-ahead buffer, refilling it from the source when a read needs more
 * than it holds. The source therefore runs ahead of the reader by the unread bytes, and Position
 * and Seek must allow for that gap.
 */
#include "persist/BufferedInputStream.h"

#include <algorithm>

#include "persist/Error.h"

namespace persist {

TBufferedInputStream::TBufferedInputStream(TStream* source, int32_t bufferSize, bool ownsSource)
    : TStreamAdapter(source, ownsSource), bufferSize_(bufferSize) {}

// With a buffer size of 4 and 10 source bytes, a first read of 6 refills twice, returns 6 and
// leaves 2 bytes buffered.
int64_t TBufferedInputStream::ReadWithRefills(void* buffer, int64_t count) {
    auto* destination = static_cast<uint8_t*>(buffer);
    int64_t total = 0;
    while (count > 0) {
        const int64_t k = std::min(count, BufferedLeft());
        if (k > 0) {
            std::memcpy(destination, buffer_.data() + bufferPosition_, static_cast<size_t>(k));
            bufferPosition_ += static_cast<size_t>(k);
            destination += k;
            count -= k;
            total += k;
        }
        if (count > 0 && BufferedLeft() == 0) {
            bufferFill_ = 0;
            bufferPosition_ = 0;
            const int64_t sourceLeft = std::max<int64_t>(0, Inner()->Size() - Inner()->Position());
            // A negative size counts as 0, which allows no refill.
            const int64_t m = std::min<int64_t>(std::max<int32_t>(bufferSize_, 0), sourceLeft);
            if (m > 0) {
                if (buffer_.size() < static_cast<size_t>(m)) {
                    buffer_.resize(static_cast<size_t>(m));
                }
                bufferFill_ = static_cast<size_t>(Inner()->Read(buffer_.data(), m));
            }
            // Without this exit an exhausted source would loop forever; the caller gets a short
            // count.
            if (bufferFill_ == 0) {
                break;
            }
        }
    }
    return total;
}

int64_t TBufferedInputStream::Write(const void*, int64_t) {
    throw Exception("Can't write to buffered input stream.");
}

void TBufferedInputStream::SetSize(int64_t) {
    throw Exception("Can't set size of buffered input stream.");
}

int64_t TBufferedInputStream::Seek(int64_t offset, SeekOrigin origin) {
    if (origin == SeekOrigin::Current) {
        // Resolved before the buffer is dropped, while Position can still subtract the unread
        // bytes.
        offset = Position() + offset;
        origin = SeekOrigin::Begin;
    }
    bufferFill_ = 0;
    bufferPosition_ = 0;
    return Inner()->Seek(offset, origin);
}

void TBufferedInputStream::SetBufferSize(int32_t size) {
    bufferSize_ = size;
}

}  // namespace persist
