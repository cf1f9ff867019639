/*
 * Stores most members as bits and the rest as strings, so intersecting and uniting large hit lists
 * is mainly word-by-word bit arithmetic. The two halves stay disjoint because Insert picks one by
 * the index of the text, which lets Size add them and Numbers merge them without checking for
 * duplicates.
 */
#include "search/RevelationSet.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace search {

// Rounds up to whole words, so 65 places would take two. The vector keeps this length, which lets
// the set operations index both operands alike.
RevelationSet::RevelationSet() : usual_((kUsualNumbers + kWordBits - 1) / kWordBits, 0) {}

void RevelationSet::InsertOther(std::u16string_view number) {
    if (other_.find(number) == other_.end()) {
        other_.emplace(number);
    }
}

void RevelationSet::IntersectWith(const RevelationSet& other) {
    for (size_t i = 0; i < usual_.size(); ++i) {
        usual_[i] &= other.usual_[i];
    }
    std::set<std::u16string, std::less<>> kept;
    std::set_intersection(other_.begin(), other_.end(), other.other_.begin(), other.other_.end(),
                          std::inserter(kept, kept.end()));
    other_ = std::move(kept);
}

void RevelationSet::UnionWith(const RevelationSet& other) {
    for (size_t i = 0; i < usual_.size(); ++i) {
        usual_[i] |= other.usual_[i];
    }
    other_.insert(other.other_.begin(), other.other_.end());
}

bool RevelationSet::Empty() const {
    return other_.empty() &&
           std::all_of(usual_.begin(), usual_.end(), [](uint64_t w) { return w == 0; });
}

size_t RevelationSet::Size() const {
    size_t count = other_.size();
    for (uint64_t w : usual_) {
        count += static_cast<size_t>(std::popcount(w));
    }
    return count;
}

std::vector<std::u16string> RevelationSet::Numbers() const {
    std::vector<std::u16string> numbers;
    numbers.reserve(Size());
    auto other = other_.begin();
    for (size_t wordIndex = 0; wordIndex < usual_.size(); ++wordIndex) {
        uint64_t w = usual_[wordIndex];
        while (w != 0) {
            const size_t bit = static_cast<size_t>(std::countr_zero(w));
            // Clears the lowest set bit, so 1100 becomes 1000 and bits come out in ascending
            // order.
            w &= w - 1;
            std::u16string usual =
                RevelationNumberAt(static_cast<int>(wordIndex * kWordBits + bit));
            // Other texts that sort earlier go first: "0001c" is listed before "0002".
            while (other != other_.end() && *other < usual) {
                numbers.push_back(*other++);
            }
            numbers.push_back(std::move(usual));
        }
    }
    numbers.insert(numbers.end(), other, other_.end());
    return numbers;
}

}  // namespace search
