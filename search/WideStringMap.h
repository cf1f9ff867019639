#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "search/KeyBlock.h"

namespace persist {
class DMap;
}
namespace platform {
class DiscFile;
}

namespace search {

class ShiftedFile;

// A read-only map of UTF-16 keys to UTF-16 values with the contents and order of the DMap
// stored in an object-stream file: unique keys in ascending code-unit order. The keys lie end
// to end in one block (for scanning all of them); the values stay where the file put them.
//
// Reading takes the common layout of such a file (a DMap of wide-string pairs in ascending key
// order, as our tools write it) straight from the file's bytes, checking everything it relies
// on. Any other file goes through the generic object-stream reader, which gives the map that
// file means (repeated or unsorted keys) or the error it raises.
class WideStringMap {
public:
    WideStringMap() = default;
    WideStringMap(WideStringMap&&) noexcept = default;
    WideStringMap& operator=(WideStringMap&&) noexcept = default;

    // Throws what the object-stream reader throws for the file, and persist::Exception when
    // its object is not a DMap or holds an entry that is not a pair of wide strings.
    // Only a regular file is read (platform::Error otherwise); a root object of another class
    // is refused as soon as its class name is read.
    static WideStringMap ReadFile(const std::filesystem::path& file);
    static WideStringMap ReadFile(const platform::DiscFile& file);
    // Throws persist::Exception when an entry is not a pair of wide strings.
    static WideStringMap FromMap(const persist::DMap& map);

    size_t Size() const { return keys_.Size(); }
    std::u16string_view Key(size_t index) const { return keys_.Key(index); }
    std::u16string_view Value(size_t index) const {
        return std::u16string_view(storage_.get() + values_[index].start, values_[index].length);
    }
    // Hints for reading the value of an entry soon: first where it lies, then the value itself.
    void PrefetchValueSpan(size_t index) const { __builtin_prefetch(&values_[index]); }
    void PrefetchValue(size_t index) const {
        const char16_t* value = storage_.get() + values_[index].start;
        __builtin_prefetch(value);
        __builtin_prefetch(value + 32);
    }
    // Index of the entry with this key, or Size() when there is none.
    size_t Find(std::u16string_view key) const { return keys_.Find(key); }
    const KeyBlock& Keys() const { return keys_; }

    // True when the file was taken in directly, without the generic reader.
    bool ReadDirectly() const { return readDirectly_; }

private:
    struct ValueSpan {
        uint32_t start;  // in code units from storage_
        uint32_t length;
    };

    // False when the file is not in the common layout; the map is then unchanged.
    bool TakeCommonLayout(ShiftedFile& file);

    KeyBlock keys_;
    std::unique_ptr<char16_t[]> storage_;
    std::vector<ValueSpan> values_;
    bool readDirectly_ = false;
};

}  // namespace search
