/*
 * Stores keys back to back in units_ and marks their borders in starts_, so key i runs from
 * starts_[i] to starts_[i + 1]. Appending a key grows both vectors together. Lookups of a whole
 * key search the borders by comparison and so need ascending keys, while the substring scan
 * ignores the borders and runs over the raw units. FindIn picks a scan by processor and by scan_;
 * the vector scans filter blocks of start positions and leave the remainder to the scalar one.
 * Mapping a hit back to its key is left to ForEachKeyContaining.
 */
#include "search/KeyBlock.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace search {

// The leading 0 is the start of the first key and makes Size(), which is starts_.size() - 1, give
// 0 for an empty block.
KeyBlock::KeyBlock() : starts_{0} {}

void KeyBlock::Reserve(size_t keys, size_t units) {
    // One entry more than there are keys, for the leading 0.
    starts_.reserve(keys + 1);
    units_.reserve(units);
}

void KeyBlock::Append(std::u16string_view key) {
    // Offsets are kept as uint32_t, so the total must fit in 32 bits. The test comes before any
    // change, so a refused key leaves the block as it was.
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
    // The resize may move the storage, so the returned pointer holds only until the next append
    // that reallocates. The border is recorded at once, so the key already counts in Size() before
    // the caller has filled it.
    units_.resize(start + units);
    starts_.push_back(static_cast<uint32_t>(units_.size()));
    return units_.data() + start;
}

size_t KeyBlock::LowerBound(std::u16string_view key, size_t from) const {
    // Gallop from `from`, then halve: cheap when the key lies just after it.
    size_t low = from;
    size_t step = 1;
    size_t high = from;
    // Probes from, from + 1, from + 2, from + 4, from + 8 and so on until a key is not less or the
    // end is passed. Every key before low is known to be less, so the halving below has just the
    // last gap to search: with from = 10 and a stop at 18, that is [15, 18).
    while (high < Size() && Key(high) < key) {
        low = high + 1;
        high = from + step;
        step *= 2;
    }
    // The last jump can overshoot the end; Size() is then the upper bound and also the result when
    // all keys are less.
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
    // LowerBound may return Size(), for which there is no key to read, so the bound is tested
    // first.
    return (at < Size() && Key(at) == key) ? at : Size();
}

namespace {

// Needles are mostly short: a plain loop beats a call to memcmp.
inline bool InnerUnitsMatch(const char16_t* at, std::u16string_view needle) {
    // The callers have already compared the first and last units. Writing k + 1 < size keeps
    // needles of one or two units out of the loop, and they match at once.
    for (size_t k = 1; k + 1 < needle.size(); ++k) {
        if (at[k] != needle[k]) {
            return false;
        }
    }
    return true;
}

// Positions [pos, lastStart] of base are candidates for needle; scalar tail of the scans below.
size_t FindScalar(const char16_t* base, std::u16string_view needle, size_t pos, size_t lastStart,
                  size_t notFound) {
    // The needle must not be empty, since needle[0] and needle[n - 1] are read.
    const size_t n = needle.size();
    for (; pos <= lastStart; ++pos) {
        if (base[pos] == needle[0] && base[pos + n - 1] == needle[n - 1] &&
            InnerUnitsMatch(base + pos, needle)) {
            return pos;
        }
    }
    return notFound;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SEARCH_HAS_AVX2_SCAN 1
// Sixteen candidate positions at a time: those whose first, middle and last code units agree
// with the needle's are compared in full. Used only where the processor has AVX2.
__attribute__((target("avx2"))) size_t FindAvx2(const char16_t* base, std::u16string_view needle,
                                                size_t pos, size_t lastStart, size_t notFound) {
    const size_t n = needle.size();
    // For one unit all three probes fall on index 0; for two, the middle is the last unit. Short
    // needles therefore need no separate path.
    const size_t middle = n / 2;
    const __m256i firstUnits = _mm256_set1_epi16(static_cast<short>(needle[0]));
    const __m256i middleUnits = _mm256_set1_epi16(static_cast<short>(needle[middle]));
    const __m256i lastUnits = _mm256_set1_epi16(static_cast<short>(needle[n - 1]));
    // All sixteen starts must be at most lastStart. The furthest load then ends at pos + n + 14,
    // which is no later than the last unit of the range, so nothing beyond it is read.
    while (pos + 16 <= lastStart + 1) {
        const __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + pos));
        const __m256i atMiddle =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + pos + middle));
        const __m256i atLast =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + pos + n - 1));
        const __m256i all =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi16(atFirst, firstUnits),
                                              _mm256_cmpeq_epi16(atMiddle, middleUnits)),
                             _mm256_cmpeq_epi16(atLast, lastUnits));
        // Two mask bits per code unit; keep one of each pair.
        uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(all)) & 0x55555555u;
        while (mask != 0) {
            // A match in lane 3 sets byte bits 6 and 7, of which the mask keeps 6, and 6 / 2 gives
            // lane 3. Taking the lowest bit first returns the earliest occurrence.
            const size_t at = pos + static_cast<size_t>(__builtin_ctz(mask)) / 2;
            if (InnerUnitsMatch(base + at, needle)) {
                return at;
            }
            // Clears the lowest set bit to move on to the next candidate.
            mask &= mask - 1;
        }
        pos += 16;
    }
    // Fewer than sixteen starts remain, possibly none; with pos at lastStart + 1 the scalar loop
    // returns notFound directly.
    return FindScalar(base, needle, pos, lastStart, notFound);
}

bool HasAvx2() {
    // The processor is asked once and the answer kept for later calls.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#if defined(__SSE2__)
// Eight candidate positions at a time, as FindAvx2 does with sixteen.
size_t FindSse2(const char16_t* base, std::u16string_view needle, size_t pos, size_t lastStart,
                size_t notFound) {
    const size_t n = needle.size();
    const size_t middle = n / 2;
    const __m128i firstUnits = _mm_set1_epi16(static_cast<short>(needle[0]));
    const __m128i middleUnits = _mm_set1_epi16(static_cast<short>(needle[middle]));
    const __m128i lastUnits = _mm_set1_epi16(static_cast<short>(needle[n - 1]));
    // The same bound as in FindAvx2, for eight starts, keeps the loads inside the range.
    while (pos + 8 <= lastStart + 1) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos));
        const __m128i atMiddle =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos + middle));
        const __m128i atLast =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos + n - 1));
        const __m128i all = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi16(atFirst, firstUnits),
                                                        _mm_cmpeq_epi16(atMiddle, middleUnits)),
                                          _mm_cmpeq_epi16(atLast, lastUnits));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(all)) & 0x5555u;
        while (mask != 0) {
            const size_t at = pos + static_cast<size_t>(__builtin_ctz(mask)) / 2;
            if (InnerUnitsMatch(base + at, needle)) {
                return at;
            }
            mask &= mask - 1;
        }
        pos += 8;
    }
    return FindScalar(base, needle, pos, lastStart, notFound);
}
#endif

}  // namespace

bool KeyBlock::HasScan(Scan scan) {
    switch (scan) {
        case Scan::Best:
        case Scan::Scalar:
            return true;
        case Scan::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case Scan::Avx2:
#if defined(SEARCH_HAS_AVX2_SCAN)
            return HasAvx2();
#else
            return false;
#endif
    }
    return false;
}

size_t KeyBlock::FindIn(std::u16string_view needle, size_t from, size_t to) const {
    // Requires from <= to, as the subtraction is unsigned. Returning here also keeps lastStart
    // from wrapping below zero.
    if (to - from < needle.size()) {
        return to;
    }
    const char16_t* base = units_.data();
    const size_t lastStart = to - needle.size();  // the last position where a match can begin
    Scan scan = scan_;
    if (scan == Scan::Best) {
        scan = HasScan(Scan::Avx2) ? Scan::Avx2 : (HasScan(Scan::Sse2) ? Scan::Sse2 : Scan::Scalar);
    }
    switch (scan) {
#if defined(SEARCH_HAS_AVX2_SCAN)
        case Scan::Avx2:
            return FindAvx2(base, needle, from, lastStart, to);
#endif
#if defined(__SSE2__)
        case Scan::Sse2:
            return FindSse2(base, needle, from, lastStart, to);
#endif
        // Takes Scalar as well as a scan whose case was not compiled in.
        default:
            return FindScalar(base, needle, from, lastStart, to);
    }
}

}  // namespace search
