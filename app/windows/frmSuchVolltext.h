#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "app/windows/ResultWindowContext.h"

namespace Ui {
class TfrmSuchVolltext;
}

namespace app::windows {

class ResultList;

// The result window of the full-text search: the notice with the query, one line per found
// revelation ("number title"), and the commands to open or print the selected one.
class TfrmSuchVolltext : public QDialog {
    Q_OBJECT

public:
    enum class CloseAction { Hide, Free };

    // Creates the window with owner as owner; this runs FormCreate.
    TfrmSuchVolltext(QWidget* owner, const ResultWindowContext& context);
    ~TfrmSuchVolltext() override;

    void SetQueryText(const std::u16string& query);
    // Appends the lines of the found revelations, in their order.
    void FillResults(const std::vector<std::u16string>& lines);

    const std::u16string& QueryText() const { return queryText_; }
    ResultList* BegriffBox() const;
    // What the last close asked for; the window is freed once its modal loop has ended.
    CloseAction LastCloseAction() const { return closeAction_; }

public slots:
    void cmdOpenRevelationExecute();
    void cmdPrintRevelationExecute();
    void cmdCloseExecute();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose(CloseAction& action);

    std::unique_ptr<Ui::TfrmSuchVolltext> ui_;
    const ResultWindowContext& context_;
    std::u16string queryText_;
    CloseAction closeAction_ = CloseAction::Hide;
};

}  // namespace app::windows
