#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "search/RevelationNumber.h"

namespace search {

// An ordered set of revelation numbers (UTF-16, code-unit order) made for collecting the hits
// of a search word. The usual numbers, four decimal digits optionally followed by "a" or "b",
// are bits of a fixed bitset whose index order is their code-unit order; any other text that a
// revelation list yields is kept in an ordinary ordered set beside it.
class RevelationSet {
public:
    RevelationSet();

    void Insert(std::u16string_view number) {
        const int index = UsualNumberIndex(number);
        if (index >= 0) {
            usual_[static_cast<size_t>(index) / kWordBits] |= uint64_t{1} << (index % kWordBits);
        } else {
            InsertOther(number);
        }
    }
    // Keeps only the numbers that are also in other.
    void IntersectWith(const RevelationSet& other);
    // Adds the numbers of other.
    void UnionWith(const RevelationSet& other);
    bool Empty() const;
    size_t Size() const;
    // All numbers in ascending code-unit order.
    std::vector<std::u16string> Numbers() const;

    // Index of a usual number in the bitset, or -1 for any other text: its place among the
    // numbers of the usual form, so that index order is code-unit order.
    static int UsualNumberIndex(std::u16string_view number) {
        return RevelationNumberPlace(number);
    }

private:
    void InsertOther(std::u16string_view number);

    static constexpr size_t kUsualNumbers = static_cast<size_t>(kRevelationNumberPlaces);
    static constexpr size_t kWordBits = 64;
    std::vector<uint64_t> usual_;
    std::set<std::u16string, std::less<>> other_;
};

}  // namespace search
