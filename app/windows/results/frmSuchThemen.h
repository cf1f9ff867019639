#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/results/ResultDialog.h"
#include "app/windows/results/ResultWindowContext.h"

namespace Ui {
class TfrmSuchThemen;
}

namespace search {
class singleThema;
}

namespace app::windows {

class ResultList;

// The result window of the theme search: the found themes by title; a click on one shows its
// description and its revelations, which can be opened or printed.
class TfrmSuchThemen : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int kOuterWidth = 696;
    static constexpr int kOuterHeight = 410;

    // Creates the window with owner as owner; this runs FormCreate.
    TfrmSuchThemen(QWidget* owner, const ResultWindowContext& context);
    ~TfrmSuchThemen() override;

    // Lists the themes, one line each (its title), in their order. They belong to the theme
    // table, which outlives the window.
    void FillResults(const std::vector<const search::singleThema*>& themes);
    void SetQueryText(const std::u16string& query);
    // In place of SetQueryText when the results were found only with the diacritics folded:
    // the notice tells what was searched in place of the query.
    void SetFoldedQueryText(const std::u16string& query, const std::u16string& searched);

    const std::u16string& QueryText() const { return queryText_; }
    const std::vector<const search::singleThema*>& ListedThemes() const { return listedThemes_; }
    ResultList* BegriffBox() const;
    ResultList* X() const;

public slots:
    void cmdSyncExecute();
    void cmdOpenExecute();
    void cmdPrintExecute();
    void cmdCloseExecute();

private:
    void FormCreate();
    void ShowNotice(const std::u16string& notice);

    std::unique_ptr<Ui::TfrmSuchThemen> ui_;
    const ResultWindowContext& context_;
    std::u16string queryText_;
    std::vector<const search::singleThema*> listedThemes_;
};

}  // namespace app::windows
