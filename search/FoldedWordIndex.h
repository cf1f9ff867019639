#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "search/DiacriticFolding.h"
#include "search/KeyBlock.h"
#include "search/WideStringMap.h"

namespace search {

// The folded keys of a word index, for the search with diacritics folded: each key folded with
// Đ as D, and the keys that hold Đ or đ also with it as DJ, laid end to end for the scan.
//
// Keys of plain ASCII without lower-case letters, most of an index, are left out: such a key
// folds to its lower-case form, so it holds a folded needle of plain ASCII exactly where it holds
// the needle's upper-case form, which the index's own scan finds, and no other needle at all.
class FoldedWordIndex {
public:
    FoldedWordIndex(const WideStringMap& index, DiacriticFolder& folder);

    // Calls visit(entry, dj) once for every entry of the index, in entry order, except the plain
    // upper-case ASCII ones: those whose key folded with Đ as D holds asD, or folded with Đ as DJ
    // holds asDj (the needle folded each way). dj tells through which fold it matched (AsD when
    // both did).
    template <class Visit>
    void ForEachEntryContaining(std::u8string_view asD, std::u8string_view asDj,
                                Visit&& visit) const;

    // The entries folded here, and the memory they take (bytes).
    size_t Size() const { return entries_.size(); }
    size_t MemoryBytes() const;

private:
    struct Match {
        uint32_t folded;  // index in folded_
        DjFolding dj;
    };
    // The matches, in the order of folded_ and each once.
    std::vector<Match> Matches(std::u8string_view asD, std::u8string_view asDj) const;

    FoldedKeyBlock folded_;          // every key but the plain ones, folded with Đ as D
    std::vector<uint32_t> entries_;  // folded_'s keys -> entries of the index
    std::vector<bool> hasDj_;        // per key of folded_: it holds Đ or đ
    FoldedKeyBlock foldedDj_;        // the keys holding Đ or đ, folded with it as DJ
    std::vector<uint32_t> djKeys_;   // foldedDj_'s keys -> keys of folded_
};

template <class Visit>
void FoldedWordIndex::ForEachEntryContaining(std::u8string_view asD, std::u8string_view asDj,
                                             Visit&& visit) const {
    for (const Match& match : Matches(asD, asDj)) {
        visit(static_cast<size_t>(entries_[match.folded]), match.dj);
    }
}

}  // namespace search
