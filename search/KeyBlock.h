#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace search {

// Keys laid end to end in one contiguous block of code units, in the order they were appended,
// so that one substring scan covers them all: the keys of a map (UTF-16) or their folded forms
// (UTF-8, where a needle that is itself UTF-8 can only match at character boundaries).
template <class Unit>
class BasicKeyBlock {
public:
    using View = std::basic_string_view<Unit>;

    BasicKeyBlock();

    void Reserve(size_t keys, size_t units);
    void Append(View key);
    // Appends a key of `units` code units that the caller writes into the returned space.
    Unit* AppendUninitialized(size_t units);
    // Gives back the memory reserved beyond the keys.
    void ShrinkToFit() {
        units_.shrink_to_fit();
        starts_.shrink_to_fit();
    }

    size_t Size() const { return starts_.size() - 1; }
    View Key(size_t index) const {
        return View(units_.data() + starts_[index], starts_[index + 1] - starts_[index]);
    }
    // The keys must be ascending for these two.
    // Index of the key equal to key, or Size() when absent.
    size_t Find(View key) const;
    // Index of the first key not less than key, searched from index `from` onwards (all keys
    // before it must be less than key); fast when that key lies shortly after `from`.
    size_t LowerBound(View key, size_t from) const;
    // The memory the block holds, in bytes.
    size_t CapacityBytes() const {
        return units_.capacity() * sizeof(Unit) + starts_.capacity() * sizeof(uint32_t);
    }

    // The substring scan: the widest the processor offers, or one chosen (for tests). An
    // unavailable choice scans code unit by code unit.
    enum class Scan { Best, Scalar, Sse2, Avx2 };
    static bool HasScan(Scan scan);
    // A scan this processor lacks (AVX2 instructions would fault) becomes the unit-by-unit one.
    void UseScan(Scan scan) { scan_ = HasScan(scan) ? scan : Scan::Scalar; }

    // Calls visit(index) once for every key that contains needle, in key order.
    template <class Visit>
    void ForEachKeyContaining(View needle, Visit&& visit) const;

private:
    // Position of the first occurrence of needle in units_[from, to), or to when none.
    size_t FindIn(View needle, size_t from, size_t to) const;

    std::vector<Unit> units_;
    Scan scan_ = Scan::Best;
    std::vector<uint32_t> starts_;  // Size() + 1 entries; key i is units_[starts_[i], starts_[i+1])
};

template <class Unit>
template <class Visit>
void BasicKeyBlock<Unit>::ForEachKeyContaining(View needle, Visit&& visit) const {
    const size_t keyCount = Size();
    if (needle.empty()) {
        for (size_t i = 0; i < keyCount; ++i) {
            visit(i);
        }
        return;
    }
    const size_t total = units_.size();
    size_t from = 0;
    size_t key = 0;
    while (key < keyCount) {
        const size_t at = FindIn(needle, from, total);
        if (at == total) {
            return;
        }
        // The key that holds the match start, the last one starting at or before it (empty keys
        // share their start with the next key): gallop from the current key, then halve.
        size_t low = key;
        size_t high = key + 1;
        size_t step = 1;
        while (high < keyCount && starts_[high] <= at) {
            low = high;
            high += step;
            step *= 2;
        }
        high = std::min(high, keyCount);
        while (high - low > 1) {
            const size_t mid = low + (high - low) / 2;
            if (starts_[mid] <= at) {
                low = mid;
            } else {
                high = mid;
            }
        }
        key = low;
        if (at + needle.size() <= starts_[key + 1]) {
            visit(key);
            from = starts_[key + 1];
            ++key;
        } else {
            // The occurrence runs into the next key: look again inside that key.
            from = at + 1;
        }
    }
}

// The keys of a map.
using KeyBlock = BasicKeyBlock<char16_t>;
// Folded keys, for the search with diacritics folded.
using FoldedKeyBlock = BasicKeyBlock<char8_t>;

extern template class BasicKeyBlock<char16_t>;
extern template class BasicKeyBlock<char8_t>;

}  // namespace search
