#include "app/windows/results/ResultWindows.h"

#include <QPointer>

#include "app/windows/results/frmSuchThemen.h"
#include "app/windows/results/frmSuchVolltext.h"

namespace app::windows {

namespace {

// Shows the window modally and destroys it once, after its modal loop has ended. The owner may
// have taken the window with it meanwhile (it is the window's parent); then nothing is left.
void ShowModalAndDestroy(QDialog* window) {
    QPointer<QDialog> guard(window);
    window->exec();
    delete guard.data();
}

}  // namespace

void ShowFulltextResults(QWidget* owner, const std::u16string& queryAsTyped,
                         const search::SearchOutcome& outcome, const ResultWindowContext& context) {
    auto* window = new TfrmSuchVolltext(owner, context);
    if (outcome.foldedSearch.empty()) {
        window->SetQueryText(queryAsTyped);
    } else {
        window->SetFoldedQueryText(queryAsTyped, outcome.foldedSearch);
    }
    window->FillResults(outcome.lines);
    ShowModalAndDestroy(window);
}

void ShowThemeResults(QWidget* owner, const std::u16string& queryAsTyped,
                      const search::SearchOutcome& outcome, const ResultWindowContext& context) {
    auto* window = new TfrmSuchThemen(owner, context);
    window->FillResults(outcome.themes);
    if (outcome.foldedSearch.empty()) {
        window->SetQueryText(queryAsTyped);
    } else {
        window->SetFoldedQueryText(queryAsTyped, outcome.foldedSearch);
    }
    ShowModalAndDestroy(window);
}

}  // namespace app::windows
