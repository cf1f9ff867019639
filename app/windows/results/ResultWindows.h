#pragma once

#include <string>

#include "app/windows/results/ResultWindowContext.h"
#include "search/SearchOutcome.h"

class QWidget;

namespace app::windows {

// Creates the window with owner as owner, sets the query, fills the list (in that order),
// shows it modally, destroys it once.
void ShowFulltextResults(QWidget* owner, const std::u16string& queryAsTyped,
                         const search::SearchOutcome& outcome, const ResultWindowContext& context);
void ShowThemeResults(QWidget* owner, const std::u16string& queryAsTyped,
                      const search::SearchOutcome& outcome, const ResultWindowContext& context);

}  // namespace app::windows
