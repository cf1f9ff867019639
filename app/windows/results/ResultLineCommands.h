#pragma once

#include <optional>
#include <string>

#include "app/windows/results/ResultWindowContext.h"

class QWidget;

namespace app::windows {

class ResultList;

// The line selected in a result list, nothing without a selection.
std::optional<std::u16string> SelectedLine(const ResultList& list);

// The result windows' Open and Print of their selected revelation line; without a selected line
// there is nothing to do. Errors are reported with window as owner.
void OpenResultLine(QWidget* window, const ResultList& list, const ResultWindowContext& context);
void PrintResultLine(QWidget* window, const ResultList& list, const ResultWindowContext& context);

}  // namespace app::windows
