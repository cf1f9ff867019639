#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "search/DiacriticFolding.h"
#include "search/FoldedWordIndex.h"
#include "search/RevelationSet.h"
#include "search/StopWordSet.h"
#include "search/ThemeTable.h"
#include "search/WideStringMap.h"

namespace platform {
class DiagnosticChannel;
}

namespace search {

// When a search finds nothing as typed, it runs once more with the diacritics folded on both
// sides (DiacriticFolder): many users type "svijeca" for "svijeća". A key or title matches a
// search word when its fold with Đ as D holds the word's fold with Đ as D, or its fold with Đ as
// DJ holds the word's fold with Đ as DJ; so "dak" and "djak" find "đak", and "djak" does not
// find "dakle".

// A theme title folded both ways.
struct FoldedTitle {
    std::string key;
    std::u16string_view title;  // the theme's, in the theme table
    std::u8string asD;
    std::u8string asDj;
};

// What the folded search makes of the search data, each part on its first use and kept for the
// rest of the run. The data it is given must stay the same (they are loaded once).
class FoldedSearchData {
public:
    DiacriticFolder& Folder() { return folder_; }
    const FoldedWordIndex& WordIndexOf(const WideStringMap& index);
    // The stop words, each folded both ways.
    const std::set<std::u8string, std::less<>>& StopWordsOf(const StopWordSet& stopWords);
    const std::vector<FoldedTitle>& TitlesOf(const ThemeTable& table);

private:
    DiacriticFolder folder_;
    std::optional<FoldedWordIndex> wordIndex_;
    std::optional<std::set<std::u8string, std::less<>>> stopWords_;
    std::optional<std::vector<FoldedTitle>> titles_;
};

// A search word as the folded search uses it.
struct FoldedWord {
    size_t position;      // in the search word list
    std::u16string word;  // as SplitQuery gave it
    std::u8string asD;
    std::u8string asDj;
};

// The search words folded, without those whose fold is shorter than kMinimumSearchWordLength
// characters or is a stop word's fold (the literal search drops "što", so this one drops "sto").
std::vector<FoldedWord> FoldWords(FoldedSearchData& folded, const StopWordSet& stopWords,
                                  const std::vector<std::u16string>& words);

// What the folded search found, and what it searched for: per word the spellings of the index
// that held it, lower-cased.
struct FoldedFind {
    RevelationSet revelations;      // the full-text search
    std::vector<std::string> keys;  // the theme search: theme keys, ascending
    std::vector<std::set<std::u16string>> spellings;
};

// The revelations of the index words that hold every word folded. literalHits are the hits of
// the search words as typed (FindRevelations), which stand for the plain upper-case keys.
// Sends "Processing Folded Search Word W." (entering), "Found Folded Search Word in Item: KEY"
// for each index word the folds find, and "Search Word End." (leaving).
FoldedFind FindFoldedRevelations(FoldedSearchData& folded, const WideStringMap& index,
                                 const std::vector<FoldedWord>& words,
                                 const std::vector<RevelationSet>& literalHits,
                                 platform::DiagnosticChannel& channel);

// The themes whose titles hold every word folded, by ascending key. Sends "Processing Folded
// Search Word W.", "Found in TITLE" and "Search Word End." as the theme search does.
FoldedFind FindFoldedThemes(FoldedSearchData& folded, const ThemeTable& table,
                            const std::vector<FoldedWord>& words,
                            platform::DiagnosticChannel& channel);

// What was searched, for the notice: the words in order, blank-separated, each as the spellings
// found for it, separated by "/"; past kShownSpellings of one word, "…" stands for the rest.
inline constexpr size_t kShownSpellings = 3;
std::u16string SearchedText(const std::vector<std::set<std::u16string>>& spellings);

}  // namespace search
