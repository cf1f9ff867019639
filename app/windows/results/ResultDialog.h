#pragma once

#include <QDialog>

class QKeyEvent;

namespace app::windows {

// What both result windows have alike: they have no cancel button, so Escape does not close
// them; and every close, by their command or by the system menu, ends their modal loop through
// done(), where the form's close handler runs.
class ResultDialog : public QDialog {
    Q_OBJECT

public:
    enum class CloseAction { Hide, Free };

    // What the last close asked for; the window is freed once its modal loop has ended.
    CloseAction LastCloseAction() const { return closeAction_; }

    void done(int result) override;

protected:
    explicit ResultDialog(QWidget* owner);

    // The form's close handler; without one the window is hidden.
    virtual void FormClose(CloseAction& action);

    void keyPressEvent(QKeyEvent* event) override;

private:
    CloseAction closeAction_ = CloseAction::Hide;
};

}  // namespace app::windows
