/*
 * Runs a full-text query from the typed text to the lines of the result list. RunFulltextSearch
 * splits the text into words, has FindRevelations intersect their hits, tries the folded search if
 * that finds nothing and the caller allows it, and lets RevelationLines add the titles. The search
 * data are requested step by step, and a part that is not available ends the search with a load
 * failure.
 */
#include "search/FulltextSearch.h"

#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "search/FoldedSearch.h"
#include "search/ListTokenizers.h"
#include "search/QueryWords.h"
#include "texts/Trim.h"
#include "texts/UiTexts.h"

namespace search {

namespace {

SearchOutcome Message(const std::u16string& text) {
    SearchOutcome outcome;
    outcome.kind = SearchOutcome::Kind::Message;
    outcome.message = text;
    return outcome;
}

SearchOutcome LoadFailed() {
    SearchOutcome outcome;
    outcome.kind = SearchOutcome::Kind::LoadFailed;
    outcome.message = texts::Texts().txtLoadError;
    return outcome;
}

}  // namespace

// No value means that the stop words are not available; an empty vector means that the text holds
// no usable word. RunFulltextSearch answers the two differently.
std::optional<std::vector<std::u16string>> SplitFieldText(SearchData& data,
                                                          std::u16string_view fieldText) {
    const StopWordSet* stopWords = data.GetStopWordSet();
    if (stopWords == nullptr) {
        return std::nullopt;
    }
    return SplitQuery(texts::TrimBlanks(fieldText),
                      [stopWords](std::u16string_view word) { return stopWords->Contains(word); });
}

// Returns the numbers found for every word. If wordHits is given, it gets one set per word in word
// order, even an empty one; the folded search picks its literal hits by that position.
RevelationSet FindRevelations(const WordIndex& index, const std::vector<std::u16string>& words,
                              platform::DiagnosticChannel& channel,
                              std::vector<RevelationSet>* wordHits) {
    static constexpr std::string_view kFoundPrefix = "Found Search Word in Item: ";
    // Values lie scattered over the index; reading them a few entries ahead keeps several
    // fetches from memory in flight.
    static constexpr size_t kPrefetchDistance = 8;
    RevelationSet result;
    std::string message;
    std::vector<uint32_t> matches;
    for (size_t w = 0; w < words.size(); ++w) {
        const std::u16string& word = words[w];
        channel.EnterSection("Processing Search Word " + platform::ToSystemCodePage(word) + ".");
        // Matches are collected before any value is read, so that the loop below knows which
        // entries come next and can prefetch them.
        matches.clear();
        index.Keys().ForEachKeyContaining(
            word, [&matches](size_t entry) { matches.push_back(static_cast<uint32_t>(entry)); });
        RevelationSet hits;
        for (size_t m = 0; m < matches.size(); ++m) {
            // Two stages: the span is requested 16 matches ahead and the value 8 ahead, when the
            // span should have arrived. Match 16 has its span fetched at m = 0, its value at m = 8
            // and is read at m = 16.
            if (m + 2 * kPrefetchDistance < matches.size()) {
                index.PrefetchValueSpan(matches[m + 2 * kPrefetchDistance]);
            }
            if (m + kPrefetchDistance < matches.size()) {
                index.PrefetchValue(matches[m + kPrefetchDistance]);
            }
            const size_t entry = matches[m];
            message.assign(kFoundPrefix);
            platform::AppendInSystemCodePage(message, index.Key(entry));
            channel.LogMessage(message);
            ForEachRevelationNumber(index.Value(entry),
                                    [&hits](std::u16string_view number) { hits.Insert(number); });
        }
        channel.LeaveSection("Search Word End.");
        if (wordHits != nullptr) {
            // Has to copy before hits is moved into result below.
            wordHits->push_back(hits);
        }
        if (w == 0) {
            result = std::move(hits);
        } else {
            result.IntersectWith(hits);
        }
    }
    return result;
}

std::vector<std::u16string> RevelationLines(const TitleIndex& titles,
                                            const std::vector<std::u16string>& numbers) {
    const std::u16string& notTranslated = texts::Texts().txtNotTranslated;
    std::vector<std::u16string> lines;
    lines.reserve(numbers.size());
    // The numbers usually come in ascending order, so each lookup starts where the last one
    // ended.
    size_t from = 0;
    std::u16string_view previous;
    for (const std::u16string& number : numbers) {
        // The order is that of text, where "10" comes before "9". A step down restarts the search
        // from the beginning, since LowerBound would otherwise miss entries before from.
        if (number < previous) {
            from = 0;
        }
        previous = number;
        from = titles.Keys().LowerBound(number, from);
        // titles.Size() marks a number without a title, which gets the "not translated" text
        // instead. from stays at the lower bound, so a repeated number is found again.
        const size_t entry =
            from < titles.Size() && titles.Key(from) == number ? from : titles.Size();
        const std::u16string_view title =
            entry < titles.Size() ? titles.Value(entry) : std::u16string_view(notTranslated);
        std::u16string line;
        line.reserve(number.size() + 1 + title.size());
        line.append(number).append(1, u' ').append(title);
        lines.push_back(std::move(line));
    }
    return lines;
}

SearchOutcome RunFulltextSearch(SearchData& data, std::u16string_view fieldText,
                                DiacriticFallback fallback) {
    const std::optional<std::vector<std::u16string>> words = SplitFieldText(data, fieldText);
    if (!words) {
        return LoadFailed();
    }
    if (words->empty()) {
        return Message(texts::Texts().txtQueryUnusable);
    }
    const WordIndex* index = data.GetWordIndex();
    if (index == nullptr) {
        return LoadFailed();
    }
    std::vector<RevelationSet> wordHits;
    RevelationSet found = FindRevelations(*index, *words, data.Channel(), &wordHits);
    std::u16string foldedSearch;
    if (found.Empty() && fallback == DiacriticFallback::Folded) {
        // The stop word set can be dereferenced here, because without it SplitFieldText would have
        // given no value and the search would have ended above. FoldWords may drop words that the
        // literal search kept, so fewer words may have to match; if it drops all, nothing is
        // found.
        const std::vector<FoldedWord> folded =
            FoldWords(data.Folded(), *data.GetStopWordSet(), *words);
        FoldedFind foldedFind =
            FindFoldedRevelations(data.Folded(), *index, folded, wordHits, data.Channel());
        found = std::move(foldedFind.revelations);
        // Stays empty when the literal search succeeds, and is discarded when the folded one finds
        // nothing either.
        foldedSearch = SearchedText(foldedFind.spellings);
    }
    if (found.Empty()) {
        return Message(texts::Texts().txtNothingFound);
    }
    // Requested only now, so a search without hits never needs the titles.
    const TitleIndex* titles = data.GetTitleIndex();
    if (titles == nullptr) {
        return LoadFailed();
    }
    SearchOutcome outcome;
    outcome.kind = SearchOutcome::Kind::Results;
    outcome.lines = RevelationLines(*titles, found.Numbers());
    outcome.foldedSearch = std::move(foldedSearch);
    return outcome;
}

}  // namespace search
