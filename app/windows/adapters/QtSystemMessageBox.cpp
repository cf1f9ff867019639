/*
 * Shows the core's error boxes at once on the calling thread or queues them for the interface
 * thread.
 */
#include "app/windows/adapters/QtSystemMessageBox.h"

#include "app/windows/errors/SystemErrorBox.h"

namespace app::windows {

void QtSystemMessageBox::ShowError(const std::u16string& text) {
    ShowSystemErrorBox(nullptr, text);
}

void QtSystemMessageBox::PostError(const std::u16string& text) {
    // The lambda keeps its own copy of the text, since the caller goes on before the box is shown.
    QMetaObject::invokeMethod(
        &interfaceThread_, [text] { ShowSystemErrorBox(nullptr, text); }, Qt::QueuedConnection);
}

}  // namespace app::windows
