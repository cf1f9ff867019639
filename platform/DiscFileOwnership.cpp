// The descriptor a DiscFile owns, the same on every system: each side supplies its close.
#include <utility>

#include "platform/DiscFile.h"

namespace platform {

DiscFile::DiscFile(int descriptor, int64_t size, std::filesystem::path native)
    : descriptor_(descriptor), size_(size), native_(std::move(native)) {}

DiscFile::DiscFile(DiscFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      size_(other.size_),
      native_(std::move(other.native_)) {}

DiscFile& DiscFile::operator=(DiscFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            CloseDescriptor(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
        native_ = std::move(other.native_);
    }
    return *this;
}

DiscFile::~DiscFile() {
    if (descriptor_ >= 0) {
        CloseDescriptor(descriptor_);
    }
}

}  // namespace platform
