#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/SearchData.h"
#include "search/SearchOutcome.h"

namespace platform {
class DiagnosticChannel;
}

namespace search {

// The theme search on the text of the theme field (as typed): trim, SplitQuery, then the
// themes whose Title contains every word (exact code units). Gives Message txtQueryUnusable,
// Message txtNothingFound, LoadFailed when the stop words cannot be loaded, or Results: one
// line per listed theme (its title) and the themes themselves, in ascending byte order of
// their keys. Throws platform::Error when the theme file cannot be read (on that first read
// only; later searches run on the table as it was left). When nothing is found as typed, the
// search runs once more with the diacritics folded (FindFoldedThemes), unless fallback is None;
// its results carry what it searched (foldedSearch).
SearchOutcome RunThemeSearch(SearchData& data, std::u16string_view fieldText,
                             DiacriticFallback fallback = DiacriticFallback::Folded);

// The keys of the themes whose titles contain every word, ascending. Sends "Processing Search
// Word W." (entering), "Found in TITLE" for each theme whose title contains W, and "Search Word
// End." (leaving) for every word.
std::vector<std::string> FindThemes(const ThemeTable& table,
                                    const std::vector<std::u16string>& words,
                                    platform::DiagnosticChannel& channel);

// The lines of a theme's revelations, as the theme window lists them when the theme is
// selected: its RevelationList trimmed, each number followed by a blank and its title or
// txtNotTranslated. nullopt when rvt.od cannot be loaded (the handler has been told).
std::optional<std::vector<std::u16string>> ThemeRevelationLines(SearchData& data,
                                                                const singleThema& theme);

}  // namespace search
