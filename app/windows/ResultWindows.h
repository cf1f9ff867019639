#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/DocumentLauncher.h"
#include "platform/DiscFileSystem.h"
#include "search/SearchData.h"
#include "search/SearchOutcome.h"

class QWidget;

namespace app::windows {

// What a result window needs of the program. The search data outlive every result window: the
// theme window's lines point into the theme table.
struct ResultWindowContext {
    search::SearchData& searchData;
    const platform::DiscFileSystem& disc;
    const app::DocumentLauncher& launcher;
    std::function<void(std::u16string_view)> printRevelation;  // PrintRevelation, result ignored
};

// Creates the window with owner as owner, sets the query / fills in the order,
// shows it modally, destroys it once.
void ShowFulltextResults(QWidget* owner, const std::u16string& queryAsTyped,
                         const search::SearchOutcome& outcome, const ResultWindowContext& context);
void ShowThemeResults(QWidget* owner, const std::u16string& queryAsTyped,
                      const search::SearchOutcome& outcome, const ResultWindowContext& context);

}  // namespace app::windows
