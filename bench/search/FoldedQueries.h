// Queries of the full-size edition for the search with diacritics folded, each in two forms: as
// the index spells it and typed without its diacritics, which the literal search does not find,
// so that the second form runs the fallback.
#pragma once

#include <string>
#include <vector>

#include "search/StopWordSet.h"
#include "search/WideStringMap.h"

namespace search::bench {

struct FoldedQuery {
    std::string name;
    std::u16string withDiacritics;
    std::u16string without;
};

// rare (a word on one page), frequent (the diacritic word on most pages), stem (the beginning of
// the most words) and two_words (the two most frequent that share pages), chosen from the index;
// none of them a stop word, as typed or folded.
std::vector<FoldedQuery> FoldedQueries(const WideStringMap& index, const StopWordSet& stopWords);

}  // namespace search::bench
