/*
 * Carries out Open and Print for the line selected in a result list. Both work inside
 * ReportErrors, fetch the line through SelectedLine and return quietly without one. Open hands on
 * the whole line, Print only the number taken from it.
 */
#include "app/windows/results/ResultLineCommands.h"

#include "app/core/ListedRevelation.h"
#include "app/windows/errors/DefaultErrorReport.h"
#include "app/windows/errors/SystemErrorBox.h"
#include "app/windows/widgets/ResultList.h"
#include "search/RevelationNumber.h"
#include "texts/UiTexts.h"

namespace app::windows {

std::optional<std::u16string> SelectedLine(const ResultList& list) {
    const std::optional<int> row = list.SelectedRow();
    // Tests for an empty optional, not for zero: row 0 is a valid selection.
    if (!row) {
        return std::nullopt;
    }
    return list.Line(*row);
}

void OpenResultLine(QWidget* window, const ResultList& list, const ResultWindowContext& context) {
    ReportErrors(window, [window, &list, &context] {
        const std::optional<std::u16string> line = SelectedLine(list);
        if (!line) {
            return;
        }
        // Failure comes back as false here, so the message is shown on the spot.
        if (!OpenListedRevelation(*line, context.disc, context.launcher)) {
            ShowSystemErrorBox(window, texts::Texts().txtLoadError);
        }
    });
}

void PrintResultLine(QWidget* window, const ResultList& list, const ResultWindowContext& context) {
    ReportErrors(window, [&list, &context] {
        const std::optional<std::u16string> line = SelectedLine(list);
        if (!line) {
            return;
        }
        context.printRevelation(search::RevelationNumberFromLine(*line));
    });
}

}  // namespace app::windows
