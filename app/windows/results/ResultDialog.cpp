/*
 * Routes closing through FormClose, keeps its choice for LastCloseAction, and swallows Escape
 * before QDialog can reject.
 */
#include "app/windows/results/ResultDialog.h"

#include <QKeyEvent>

namespace app::windows {

ResultDialog::ResultDialog(QWidget* owner) : QDialog(owner) {}

void ResultDialog::done(int result) {
    CloseAction action = CloseAction::Hide;
    FormClose(action);
    // Stored before the base call ends the modal loop.
    closeAction_ = action;
    QDialog::done(result);
}

void ResultDialog::FormClose(CloseAction&) {}

void ResultDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace app::windows
