#include "search/KeyBlock.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace search {

KeyBlock::KeyBlock() : starts_{0} {}

void KeyBlock::Reserve(size_t keys, size_t units) {
    starts_.reserve(keys + 1);
    units_.reserve(units);
}

void KeyBlock::Append(std::u16string_view key) {
    if (units_.size() + key.size() > UINT32_MAX) {
        throw std::length_error("key block too large");
    }
    units_.insert(units_.end(), key.begin(), key.end());
    starts_.push_back(static_cast<uint32_t>(units_.size()));
}

char16_t* KeyBlock::AppendUninitialized(size_t units) {
    const size_t start = units_.size();
    if (start + units > UINT32_MAX) {
        throw std::length_error("key block too large");
    }
    units_.resize(start + units);
    starts_.push_back(static_cast<uint32_t>(units_.size()));
    return units_.data() + start;
}

size_t KeyBlock::LowerBound(std::u16string_view key, size_t from) const {
    // Gallop from `from`, then halve: cheap when the key lies just after it.
    size_t low = from;
    size_t step = 1;
    size_t high = from;
    while (high < Size() && Key(high) < key) {
        low = high + 1;
        high = from + step;
        step *= 2;
    }
    high = std::min(high, Size());
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (Key(mid) < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

size_t KeyBlock::Find(std::u16string_view key) const {
    const size_t at = LowerBound(key, 0);
    return (at < Size() && Key(at) == key) ? at : Size();
}

size_t KeyBlock::FindIn(std::u16string_view needle, size_t from, size_t to) const {
    const size_t n = needle.size();
    if (to - from < n) {
        return to;
    }
    const char16_t* base = units_.data();
    const char16_t first = needle[0];
    const char16_t last = needle[n - 1];
    const size_t lastStart = to - n;  // the last position where a match can begin
    size_t pos = from;
    // Needles are mostly short: a plain loop beats a call to memcmp.
    auto matchesAt = [&](size_t at) {
        for (size_t k = 1; k + 1 < n; ++k) {
            if (base[at + k] != needle[k]) {
                return false;
            }
        }
        return true;
    };
#if defined(__SSE2__)
    // Eight candidate positions at a time: those whose first, middle and last code units agree
    // with the needle's are compared in full.
    const size_t middle = n / 2;
    const __m128i firstUnits = _mm_set1_epi16(static_cast<short>(first));
    const __m128i middleUnits = _mm_set1_epi16(static_cast<short>(needle[middle]));
    const __m128i lastUnits = _mm_set1_epi16(static_cast<short>(last));
    while (pos + 8 <= lastStart + 1) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos));
        const __m128i atMiddle =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos + middle));
        const __m128i atLast =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos + n - 1));
        const __m128i both = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi16(atFirst, firstUnits),
                                                         _mm_cmpeq_epi16(atMiddle, middleUnits)),
                                           _mm_cmpeq_epi16(atLast, lastUnits));
        // Two mask bits per code unit; keep one of each pair.
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both)) & 0x5555u;
        while (mask != 0) {
            const size_t at = pos + static_cast<size_t>(__builtin_ctz(mask)) / 2;
            if (matchesAt(at)) {
                return at;
            }
            mask &= mask - 1;
        }
        pos += 8;
    }
#endif
    for (; pos <= lastStart; ++pos) {
        if (base[pos] == first && base[pos + n - 1] == last && matchesAt(pos)) {
            return pos;
        }
    }
    return to;
}

}  // namespace search
