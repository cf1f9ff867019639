#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/windows/results/ResultDialog.h"
#include "app/windows/results/ResultWindowContext.h"

namespace Ui {
class TfrmSuchVolltext;
}

namespace app::windows {

class ResultList;

// The result window of the full-text search: the notice with the query, one line per found
// revelation ("number title"), and the commands to open or print the selected one.
class TfrmSuchVolltext : public ResultDialog {
    Q_OBJECT

public:
    // Creates the window with owner as owner; this runs FormCreate.
    TfrmSuchVolltext(QWidget* owner, const ResultWindowContext& context);
    ~TfrmSuchVolltext() override;

    void SetQueryText(const std::u16string& query);
    // In place of SetQueryText when the results were found only with the diacritics folded:
    // the notice tells what was searched in place of the query.
    void SetFoldedQueryText(const std::u16string& query, const std::u16string& searched);
    // Appends the lines of the found revelations, in their order.
    void FillResults(const std::vector<std::u16string>& lines);

    const std::u16string& QueryText() const { return queryText_; }
    ResultList* BegriffBox() const;

public slots:
    void cmdOpenRevelationExecute();
    void cmdPrintRevelationExecute();
    void cmdCloseExecute();

protected:
    void FormClose(CloseAction& action) override;

private:
    void FormCreate();
    void ShowNotice(const std::u16string& notice);

    std::unique_ptr<Ui::TfrmSuchVolltext> ui_;
    const ResultWindowContext& context_;
    std::u16string queryText_;
};

}  // namespace app::windows
