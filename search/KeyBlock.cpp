/*
 * Stores keys back to back, looks them up by binary search, and finds where a needle first occurs
 * in the raw units. A substring search enters at FindIn, which picks a scan for the processor; the
 * vector scans sift candidate starts by three units of the needle and leave the remainder to the
 * scalar loop. A reported position may begin a match that straddles two keys, which
 * ForEachKeyContaining in the header sorts out. Lookups rely on keys appended in ascending order.
 */
#include "search/KeyBlock.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace search {

// The leading 0 is the first key's start and keeps Size(), the entry count minus one, from
// wrapping on an empty block.
template <class Unit>
BasicKeyBlock<Unit>::BasicKeyBlock() : starts_{0} {}

template <class Unit>
void BasicKeyBlock<Unit>::Reserve(size_t keys, size_t units) {
    starts_.reserve(keys + 1);
    units_.reserve(units);
}

// Offsets are 32-bit, so the total is checked before anything is added, and a length_error leaves
// the block as it was. The key must not view this block's own units, since the insert may move
// them. Appending "ab" and then "cde" leaves the starts 0, 2, 5.
template <class Unit>
void BasicKeyBlock<Unit>::Append(View key) {
    if (units_.size() + key.size() > UINT32_MAX) {
        throw std::length_error("key block too large");
    }
    units_.insert(units_.end(), key.begin(), key.end());
    starts_.push_back(static_cast<uint32_t>(units_.size()));
}

// The key counts towards Size() at once and holds zeros from resize until the caller fills it. The
// returned pointer lasts until an append makes the units reallocate.
template <class Unit>
Unit* BasicKeyBlock<Unit>::AppendUninitialized(size_t units) {
    const size_t start = units_.size();
    if (start + units > UINT32_MAX) {
        throw std::length_error("key block too large");
    }
    units_.resize(start + units);
    starts_.push_back(static_cast<uint32_t>(units_.size()));
    return units_.data() + start;
}

template <class Unit>
size_t BasicKeyBlock<Unit>::LowerBound(View key, size_t from) const {
    // Gallop from `from`, then halve: cheap when the key lies just after it.
    size_t low = from;
    size_t step = 1;
    size_t high = from;
    // Probes from, then from + 1, + 2, + 4, + 8 and so on until a key is not less. With from = 10
    // and the answer 13, keys 10, 11 and 12 are less and 14 is not, which leaves low = 13 and high
    // = 14 to the halving.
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

template <class Unit>
size_t BasicKeyBlock<Unit>::Find(View key) const {
    const size_t at = LowerBound(key, 0);
    // LowerBound gives the first of several equal keys. The index is tested first because
    // Key(Size()) would read past starts_.
    return (at < Size() && Key(at) == key) ? at : Size();
}

namespace {

// Needles are mostly short: a plain loop beats a call to memcmp.
template <class Unit>
inline bool InnerUnitsMatch(const Unit* at, std::basic_string_view<Unit> needle) {
    // The callers have already compared the first and last units, so needles of one or two units
    // pass without a turn of the loop.
    for (size_t k = 1; k + 1 < needle.size(); ++k) {
        if (at[k] != needle[k]) {
            return false;
        }
    }
    return true;
}

// Positions [pos, lastStart] of base are candidates for needle; scalar tail of the scans below.
template <class Unit>
size_t FindScalar(const Unit* base, std::basic_string_view<Unit> needle, size_t pos,
                  size_t lastStart, size_t notFound) {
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
// The target attribute lets these functions use AVX2 in a build that does not assume it, so they
// may run only after HasAvx2 has said yes.
__attribute__((target("avx2"))) inline __m256i Broadcast256(char16_t unit) {
    return _mm256_set1_epi16(static_cast<short>(unit));
}
__attribute__((target("avx2"))) inline __m256i Broadcast256(char8_t unit) {
    return _mm256_set1_epi8(static_cast<char>(unit));
}
template <class Unit>
__attribute__((target("avx2"))) inline __m256i Equal256(__m256i a, __m256i b) {
    if constexpr (sizeof(Unit) == 1) {
        return _mm256_cmpeq_epi8(a, b);
    } else {
        return _mm256_cmpeq_epi16(a, b);
    }
}

// Thirty-two bytes of candidate positions at a time (sixteen UTF-16 units, thirty-two UTF-8
// ones): those whose first, middle and last code units agree with the needle's are compared in
// full. Used only where the processor has AVX2.
template <class Unit>
__attribute__((target("avx2"))) size_t FindAvx2(const Unit* base,
                                                std::basic_string_view<Unit> needle, size_t pos,
                                                size_t lastStart, size_t notFound) {
    constexpr size_t kLanes = 32 / sizeof(Unit);
    const size_t n = needle.size();
    const size_t middle = n / 2;
    const __m256i firstUnits = Broadcast256(needle[0]);
    const __m256i middleUnits = Broadcast256(needle[middle]);
    const __m256i lastUnits = Broadcast256(needle[n - 1]);
    // A block is taken only when all its candidates are at or before lastStart; the furthest load
    // then ends at lastStart + n - 1, the last unit of the range. With 16 lanes, pos = 0 and
    // lastStart = 40, blocks start at 0 and 16, and positions 32 to 40 go to FindScalar.
    while (pos + kLanes <= lastStart + 1) {
        const __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + pos));
        const __m256i atMiddle =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + pos + middle));
        const __m256i atLast =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + pos + n - 1));
        const __m256i all =
            _mm256_and_si256(_mm256_and_si256(Equal256<Unit>(atFirst, firstUnits),
                                              Equal256<Unit>(atMiddle, middleUnits)),
                             Equal256<Unit>(atLast, lastUnits));
        // One mask bit per byte; of a UTF-16 unit's two, keep one.
        uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(all));
        if constexpr (sizeof(Unit) == 2) {
            mask &= 0x55555555u;
        }
        while (mask != 0) {
            // The lowest set bit is the leftmost candidate, so the first full match is the
            // earliest one. For UTF-16, lane 3 sets bits 6 and 7, bit 6 stays, and 6 / 2 gives 3
            // again.
            const size_t at = pos + static_cast<size_t>(__builtin_ctz(mask)) / sizeof(Unit);
            if (InnerUnitsMatch(base + at, needle)) {
                return at;
            }
            mask &= mask - 1;
        }
        pos += kLanes;
    }
    return FindScalar(base, needle, pos, lastStart, notFound);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#if defined(__SSE2__)
inline __m128i Broadcast128(char16_t unit) {
    return _mm_set1_epi16(static_cast<short>(unit));
}
inline __m128i Broadcast128(char8_t unit) {
    return _mm_set1_epi8(static_cast<char>(unit));
}
template <class Unit>
inline __m128i Equal128(__m128i a, __m128i b) {
    if constexpr (sizeof(Unit) == 1) {
        return _mm_cmpeq_epi8(a, b);
    } else {
        return _mm_cmpeq_epi16(a, b);
    }
}

// Sixteen bytes of candidate positions at a time, as FindAvx2 does with thirty-two.
template <class Unit>
size_t FindSse2(const Unit* base, std::basic_string_view<Unit> needle, size_t pos, size_t lastStart,
                size_t notFound) {
    constexpr size_t kLanes = 16 / sizeof(Unit);
    const size_t n = needle.size();
    const size_t middle = n / 2;
    const __m128i firstUnits = Broadcast128(needle[0]);
    const __m128i middleUnits = Broadcast128(needle[middle]);
    const __m128i lastUnits = Broadcast128(needle[n - 1]);
    while (pos + kLanes <= lastStart + 1) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos));
        const __m128i atMiddle =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos + middle));
        const __m128i atLast =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + pos + n - 1));
        const __m128i all = _mm_and_si128(_mm_and_si128(Equal128<Unit>(atFirst, firstUnits),
                                                        Equal128<Unit>(atMiddle, middleUnits)),
                                          Equal128<Unit>(atLast, lastUnits));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(all));
        // The mask has 16 bits here, one per byte of the smaller vector, hence the shorter
        // constant.
        if constexpr (sizeof(Unit) == 2) {
            mask &= 0x5555u;
        }
        while (mask != 0) {
            const size_t at = pos + static_cast<size_t>(__builtin_ctz(mask)) / sizeof(Unit);
            if (InnerUnitsMatch(base + at, needle)) {
                return at;
            }
            mask &= mask - 1;
        }
        pos += kLanes;
    }
    return FindScalar(base, needle, pos, lastStart, notFound);
}
#endif

}  // namespace

template <class Unit>
bool BasicKeyBlock<Unit>::HasScan(Scan scan) {
    switch (scan) {
        case Scan::Best:
        case Scan::Scalar:
            return true;
        case Scan::Sse2:
#if defined(__SSE2__)
            // A build with SSE2 enabled already requires it of the processor, so nothing is asked
            // at run time.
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

template <class Unit>
size_t BasicKeyBlock<Unit>::FindIn(View needle, size_t from, size_t to) const {
    // Needs from <= to and a needle of at least one unit, as the scans read needle[0]. Leaving
    // early also keeps lastStart from wrapping; a needle of 3 in [0, 10) gives lastStart = 7.
    if (to - from < needle.size()) {
        return to;
    }
    const Unit* base = units_.data();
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
        default:
            return FindScalar(base, needle, from, lastStart, to);
    }
}

// The header declares these extern, so the member bodies above are instantiated here; a further
// unit type needs a line in both places.
template class BasicKeyBlock<char16_t>;
template class BasicKeyBlock<char8_t>;

}  // namespace search
