#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/RevelationSet.h"
#include "search/SearchData.h"
#include "search/SearchOutcome.h"

namespace platform {
class DiagnosticChannel;
}

namespace search {

// The full-text search on the text of the search field (as typed): trim, SplitQuery against
// the stop words, and then the hits of each word intersected; every word is processed and
// logged. Gives Message txtQueryUnusable when no word remains, Message txtNothingFound when
// nothing is found, LoadFailed when rv.od, rvt.od or rvs.od cannot be loaded, otherwise
// Results with one line per found revelation. When nothing is found as typed, the search runs
// once more with the diacritics folded (FindFoldedRevelations), unless fallback is None; its
// results carry what it searched (foldedSearch).
SearchOutcome RunFulltextSearch(SearchData& data, std::u16string_view fieldText,
                                DiacriticFallback fallback = DiacriticFallback::Folded);

// The search words of a field text (trimmed here), or nullopt when the stop words cannot be
// loaded (the load-failure handler has been told).
std::optional<std::vector<std::u16string>> SplitFieldText(SearchData& data,
                                                          std::u16string_view fieldText);

// The revelations whose index words contain every search word: for each word the union of the
// lists of all index words that contain it, intersected over the words. Sends "Processing
// Search Word W." (entering), "Found Search Word in Item: KEY" for each index word that
// contains W, and "Search Word End." (leaving) for every word, also once the result is empty.
// With wordHits, the hits of each word are also put there, in the order of the words.
RevelationSet FindRevelations(const WordIndex& index, const std::vector<std::u16string>& words,
                              platform::DiagnosticChannel& channel,
                              std::vector<RevelationSet>* wordHits = nullptr);

// The result line of each number: number, blank, then its title in titles or
// txtNotTranslated when it has none.
std::vector<std::u16string> RevelationLines(const TitleIndex& titles,
                                            const std::vector<std::u16string>& numbers);

}  // namespace search
