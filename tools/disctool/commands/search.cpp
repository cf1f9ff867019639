// disctool search [--themes] DIR QUERY: the full-text search (or the theme search) of the disc
// whose root is DIR, with QUERY as the search field's text.
#include <iostream>
#include <stdexcept>

#include "platform/CodePage.h"
#include "search/FulltextSearch.h"
#include "search/ThemeSearch.h"
#include "texts/LineBreaks.h"
#include "texts/UiTexts.h"
#include "tools/disctool/commands/Command.h"
#include "tools/disctool/io/Messages.h"
#include "tools/disctool/io/SearchSession.h"

namespace disctool {

namespace {

// A text of the program as 8-bit output: its line breaks (LF CR) as newlines.
std::string OutputText(std::u16string_view text) {
    // The line breaks are replaced while the text is still UTF-16; the conversion to the 8-bit
    // code page comes last.
    return platform::ToSystemCodePage(texts::WithLineBreaks(text));
}

}  // namespace

int RunSearch(const Arguments& args) {
    const bool themes = !args.empty() && args[0] == "--themes";
    const size_t first = themes ? 1 : 0;
    if (args.size() != first + 2) {
        throw UsageError("expects [--themes] DIR QUERY");
    }
    const std::filesystem::path root = args[first];
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        ErrorLine() << "no such folder: " << args[first] << '\n';
        return kExitLoadError;
    }
    SearchSession session(root);
    const std::u16string query = platform::FromSystemCodePage(args[first + 1]);
    search::SearchOutcome outcome;
    if (themes) {
        try {
            outcome = search::RunThemeSearch(session.Data(), query);
        } catch (const std::runtime_error& failure) {
            // The theme file cannot be read: the program reports the error's own text.
            ErrorLine() << failure.what() << '\n';
            return kExitLoadError;
        }
    } else {
        outcome = search::RunFulltextSearch(session.Data(), query);
    }
    switch (outcome.kind) {
        case search::SearchOutcome::Kind::Results:
            for (const std::u16string& line : outcome.lines) {
                std::cout << OutputText(line) << '\n';
            }
            return kExitOk;
        case search::SearchOutcome::Kind::Message:
            std::cout << OutputText(outcome.message) << '\n';
            return kExitFailure;
        case search::SearchOutcome::Kind::LoadFailed:
            std::cout << OutputText(texts::Texts().txtLoadError) << '\n';
            return kExitLoadError;
    }
    return kExitFailure;
}

}  // namespace disctool
