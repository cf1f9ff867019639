/*
 * Builds a compact block of folded keys and answers which index entries hold a folded needle. The
 * constructor stores the fold as D of each key that is not plain upper-case ASCII, and a second
 * fold as DJ for keys with Đ. Matches scans these blocks and merges the results, using parallel
 * vectors to lead from block positions back to index entries.
 */
#include "search/FoldedWordIndex.h"

#include <algorithm>

namespace search {

FoldedWordIndex::FoldedWordIndex(const WideStringMap& index, DiacriticFolder& folder) {
    std::u8string fold;
    for (size_t entry = 0; entry < index.Size(); ++entry) {
        const std::u16string_view key = index.Key(entry);
        if (IsPlainUpperCaseAscii(key)) {
            continue;
        }
        fold.clear();
        folder.Append(key, DjFolding::AsD, fold);
        const bool dj = HasDj(key);
        if (dj) {
            // Taken before the Append below, while Size() is still the position this key is about
            // to get.
            djKeys_.push_back(static_cast<uint32_t>(folded_.Size()));
        }
        folded_.Append(fold);
        entries_.push_back(static_cast<uint32_t>(entry));
        hasDj_.push_back(dj);
        if (dj) {
            fold.clear();
            folder.Append(key, DjFolding::AsDj, fold);
            foldedDj_.Append(fold);
        }
    }
    folded_.ShrinkToFit();
    entries_.shrink_to_fit();
    hasDj_.shrink_to_fit();
    foldedDj_.ShrinkToFit();
    djKeys_.shrink_to_fit();
}

std::vector<FoldedWordIndex::Match> FoldedWordIndex::Matches(std::u8string_view asD,
                                                             std::u8string_view asDj) const {
    std::vector<Match> matches;
    folded_.ForEachKeyContaining(asD, [&matches](size_t key) {
        matches.push_back({static_cast<uint32_t>(key), DjFolding::AsD});
    });
    const size_t byD = matches.size();
    foldedDj_.ForEachKeyContaining(asDj, [this, &matches](size_t key) {
        matches.push_back({djKeys_[key], DjFolding::AsDj});
    });
    // Where the needle's folds differ (it holds Đ), a key without Đ holds it as DJ in the same
    // fold as D.
    if (asDj != asD) {
        // Needle "ĐAČKI" folds to "dacki" and "djacki"; the key "DJAČKI" has only the fold
        // "djacki", so this scan alone finds it. Keys with Đ are left to the scan of foldedDj_.
        folded_.ForEachKeyContaining(asDj, [this, &matches](size_t key) {
            if (!hasDj_[key]) {
                matches.push_back({static_cast<uint32_t>(key), DjFolding::AsDj});
            }
        });
    }
    // Matches from the first scan alone need no merging, so the sort is skipped for them.
    if (matches.size() > byD) {
        // Matches as D come first for the same key, so they are the ones kept.
        std::stable_sort(matches.begin(), matches.end(),
                         [](const Match& a, const Match& b) { return a.folded < b.folded; });
        matches.erase(
            std::unique(matches.begin(), matches.end(),
                        [](const Match& a, const Match& b) { return a.folded == b.folded; }),
            matches.end());
    }
    return matches;
}

size_t FoldedWordIndex::MemoryBytes() const {
    // The capacity of a vector<bool> counts bits, hence the division by 8.
    return folded_.CapacityBytes() + entries_.capacity() * sizeof(uint32_t) +
           hasDj_.capacity() / 8 + foldedDj_.CapacityBytes() +
           djKeys_.capacity() * sizeof(uint32_t);
}

}  // namespace search
