/*
 * Runs the theme search from the typed text to the lines shown, and lists the revelations of one
 * theme. RunThemeSearch splits the text into words, intersects the title matches of the words
 * through FindThemes, and falls back to folded matching only when that leaves nothing. It carries
 * theme keys until the end and then turns them into titles and theme pointers.
 * ThemeRevelationLines works separately, on a theme already chosen.
 */
#include "search/ThemeSearch.h"

#include <algorithm>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/DiagnosticChannel.h"
#include "search/FoldedSearch.h"
#include "search/FulltextSearch.h"
#include "search/ListTokenizers.h"
#include "search/QueryWords.h"
#include "texts/Trim.h"
#include "texts/UiTexts.h"

namespace search {

std::vector<std::string> FindThemes(const ThemeTable& table,
                                    const std::vector<std::u16string>& words,
                                    platform::DiagnosticChannel& channel) {
    std::vector<std::string> result;
    for (size_t w = 0; w < words.size(); ++w) {
        const std::u16string& word = words[w];
        channel.EnterSection("Processing Search Word " + platform::ToSystemCodePage(word) + ".");
        std::vector<std::string> hits;
        // The table is walked in key order, so hits is already sorted as set_intersection below
        // requires.
        for (const auto& [key, theme] : table) {
            if (theme->Title.find(word) != std::u16string::npos) {
                channel.LogMessage("Found in " + platform::ToSystemCodePage(theme->Title));
                hits.push_back(key);
            }
        }
        channel.LeaveSection("Search Word End.");
        // The first word seeds the result; starting from an empty one would make every
        // intersection empty. Hits {A, B, C} and then {B, D} leave {B}. Once nothing is left,
        // later words are still scanned, so their messages reach the channel.
        if (w == 0) {
            result = std::move(hits);
        } else {
            std::vector<std::string> kept;
            std::set_intersection(result.begin(), result.end(), hits.begin(), hits.end(),
                                  std::back_inserter(kept));
            result = std::move(kept);
        }
    }
    return result;
}

SearchOutcome RunThemeSearch(SearchData& data, std::u16string_view fieldText,
                             DiacriticFallback fallback) {
    SearchOutcome outcome;
    const std::optional<std::vector<std::u16string>> words = SplitFieldText(data, fieldText);
    if (!words) {
        outcome.kind = SearchOutcome::Kind::LoadFailed;
        outcome.message = texts::Texts().txtLoadError;
        return outcome;
    }
    // The outcome starts as Message, so this return and the one for nothing found set only the
    // text. Returning here also leaves the theme file unread for an unusable query.
    if (words->empty()) {
        outcome.message = texts::Texts().txtQueryUnusable;
        return outcome;
    }
    const ThemeTable& table = data.GetThemeTable();
    std::vector<std::string> keys = FindThemes(table, *words, data.Channel());
    if (keys.empty() && fallback == DiacriticFallback::Folded) {
        const std::vector<FoldedWord> folded =
            FoldWords(data.Folded(), *data.GetStopWordSet(), *words);
        FoldedFind foldedFind = FindFoldedThemes(data.Folded(), table, folded, data.Channel());
        keys = std::move(foldedFind.keys);
        // Set only when folding found something, since an empty foldedSearch marks results of the
        // query as typed.
        if (!keys.empty()) {
            outcome.foldedSearch = SearchedText(foldedFind.spellings);
        }
    }
    if (keys.empty()) {
        outcome.message = texts::Texts().txtNothingFound;
        return outcome;
    }
    outcome.kind = SearchOutcome::Kind::Results;
    for (const std::string& key : keys) {
        const auto found = table.find(key);
        if (found != table.end()) {
            // The table keeps ownership, so the outcome's theme pointers must not be used after
            // data is gone. Themes and lines are filled together and share their indexes.
            outcome.themes.push_back(found->second.get());
            outcome.lines.push_back(found->second->Title);
        }
    }
    return outcome;
}

std::optional<std::vector<std::u16string>> ThemeRevelationLines(SearchData& data,
                                                                const singleThema& theme) {
    const std::u16string list =
        platform::FromSystemCodePage(texts::TrimBlanks(theme.RevelationList));
    // One pass over the list: taking numbers off its front one by one would copy the rest of
    // the list for each of them.
    std::vector<std::u16string> numbers;
    ForEachRevelationNumber(
        list, [&numbers](std::u16string_view number) { numbers.emplace_back(number); });
    // The titles are looked up per number, so an empty list leaves rvt.od unread.
    if (numbers.empty()) {
        // An empty list is a valid answer, distinct from nullopt, which reports that the titles
        // failed to load.
        return std::vector<std::u16string>();
    }
    const TitleIndex* titles = data.GetTitleIndex();
    if (titles == nullptr) {
        return std::nullopt;
    }
    return RevelationLines(*titles, numbers);
}

}  // namespace search
