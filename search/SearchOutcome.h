#pragma once

#include <string>
#include <vector>

namespace search {

class singleThema;

// What a search command shows, for a result window or disctool to present.
struct SearchOutcome {
    enum class Kind {
        Results,     // show the result window with `lines`
        Message,     // show `message` (txtQueryUnusable or txtNothingFound) with ShowErrorText
        LoadFailed,  // the search data could not be loaded; the load-failure handler has been
                     // told and the command stops. `message` holds txtLoadError.
    };
    Kind kind = Kind::Message;
    std::u16string message;
    // Full-text search: "number title", or number, blank and txtNotTranslated, in ascending
    // code-unit order of the numbers. Theme search: the titles of the listed themes.
    std::vector<std::u16string> lines;
    // Theme search: the listed themes, one per line, owned by the theme table.
    std::vector<const singleThema*> themes;
    // Results found only once the diacritics were folded: what was searched in place of the
    // query (SearchedText), for the notice. Empty for results of the query as typed.
    std::u16string foldedSearch;
};

// Whether a search that finds nothing as typed runs once more with the diacritics folded.
enum class DiacriticFallback { Folded, None };

}  // namespace search
