/*
 * Forwards the core's errors without an owner, as a start-up failure can come before any window
 * exists.
 */
#include "app/windows/QtSystemMessageBox.h"

#include "app/windows/SystemErrorBox.h"

namespace app::windows {

void QtSystemMessageBox::ShowError(const std::u16string& text) {
    ShowSystemErrorBox(nullptr, text);
}

}  // namespace app::windows
