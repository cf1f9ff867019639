// disctool search [--themes] [--literal] DIR QUERY: the full-text search (or the theme search)
// of the disc whose root is DIR, with QUERY as the search field's text.
#include <iostream>
#include <stdexcept>

#include "platform/CodePage.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"
#include "texts/FoldedSearchTexts.h"
#include "texts/LineBreaks.h"
#include "texts/UiTexts.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/commands/ParsedArguments.h"
#include "tools/disctool/io/Messages.h"
#include "tools/disctool/io/SearchSession.h"

namespace disctool {

namespace {

// A text of the program as 8-bit output: its line breaks (LF CR) as newlines.
std::string OutputText(std::u16string_view text) {
    // The line breaks are replaced while the text is still UTF-16; the conversion to 8 bits comes
    // last.
    return platform::ToSystemCodePage(texts::WithLineBreaks(text));
}

// Runs in three steps: read the arguments, let one of the two searches fill an outcome, then turn
// its kind into output and an exit code. Both searches share the outcome type, so the printing
// below serves either.
int RunSearch(const Arguments& args) {
    const ParsedArguments given(SearchCommand(), args);
    const bool themes = given.Has("--themes");
    const search::DiacriticFallback fallback = given.Has("--literal")
                                                   ? search::DiacriticFallback::None
                                                   : search::DiacriticFallback::Folded;
    const std::vector<std::string>& operands = given.Operands();
    if (operands.size() != 2) {
        throw UsageError("expects [--themes] [--literal] DIR QUERY");
    }
    const std::filesystem::path root = operands[0];
    std::error_code error;
    // The overload with an error code does not throw, so a path that cannot be examined counts as
    // no folder. The result is 3 rather than 1, because 1 is kept here for a search that ends in a
    // message.
    if (!std::filesystem::is_directory(root, error)) {
        ErrorLine() << "no such folder: " << operands[0] << '\n';
        return kExitLoadError;
    }
    SearchSession session(root);
    // The argument arrives as 8-bit text and the searches work on UTF-16; OutputText makes the
    // opposite conversion for the output.
    const std::u16string query = platform::FromSystemCodePage(operands[1]);
    search::SearchOutcome outcome;
    // The searches report unreadable data in different ways: the theme search by an exception,
    // caught here, the full-text search by the LoadFailed kind handled in the switch.
    if (themes) {
        try {
            outcome = search::RunThemeSearch(session.Data(), query, fallback);
        } catch (const std::runtime_error& failure) {
            // The theme file cannot be read: the program reports the error's own text.
            ErrorLine() << failure.what() << '\n';
            return kExitLoadError;
        }
    } else {
        outcome = search::RunFulltextSearch(session.Data(), query, fallback);
    }
    switch (outcome.kind) {
        case search::SearchOutcome::Kind::Results:
            // Found only with the diacritics folded: the notice of the result window first.
            if (!outcome.foldedSearch.empty()) {
                // The notice names both the query as typed and the folded form that was searched,
                // so scripts reading the results must expect this text ahead of the first line.
                std::cout << OutputText(texts::FormatText(themes ? texts::txtFoldedThemesResult
                                                                 : texts::txtFoldedFulltextResult,
                                                          query, outcome.foldedSearch))
                          << '\n';
            }
            for (const std::u16string& line : outcome.lines) {
                std::cout << OutputText(line) << '\n';
            }
            return kExitOk;
        // The message is the answer the program would give, so it goes to stdout like results do;
        // only the exit code tells the two apart.
        case search::SearchOutcome::Kind::Message:
            std::cout << OutputText(outcome.message) << '\n';
            return kExitFailure;
        case search::SearchOutcome::Kind::LoadFailed:
            std::cout << OutputText(texts::Texts().txtLoadError) << '\n';
            return kExitLoadError;
    }
    // Each case above returns, so this is reached only by a kind that has no case of its own,
    // which then counts as a failure.
    return kExitFailure;
}

}  // namespace

// BeforeOperands makes DIR end the options: "search DIR --themes" looks for the text "--themes",
// while "search --themes DIR QUERY" runs the theme search. With the default place, such a query
// would be taken for an option.
const Command& SearchCommand() {
    static const Command command{
        "search",
        "search [--themes] [--literal] DIR QUERY",
        "run the program's full-text or theme search",
        "Runs the program's full-text search on the disc whose root is DIR, with QUERY as the "
        "text typed into the search field, and prints the lines its result window would list, "
        "or the message the program would show. When nothing is found as typed, the program "
        "searches once more with the diacritics folded (\"svijeca\" finds \"svijeća\"); its "
        "lines then follow the window's notice, which says what was searched.",
        {{"--themes", "run the theme search instead"},
         {"--literal", "search only as typed, without the second search with folded diacritics"}},
        {{"0", "revelations (or themes) were found"},
         {"1", "the program's message instead: nothing found, or no word to search"},
         {"3", "the disc's search data cannot be read"}},
        RunSearch,
        OptionPlace::BeforeOperands};
    return command;
}

}  // namespace disctool
