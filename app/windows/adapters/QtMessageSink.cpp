/*
 * Forwards the core's error texts to the modal text dialog.
 */
#include "app/windows/adapters/QtMessageSink.h"

#include "app/windows/TextDialog.h"

namespace app::windows {

void QtMessageSink::ShowErrorText(const std::u16string& text) {
    // The qualified name picks the free function; a bare call would find this method again and
    // recurse without end.
    app::windows::ShowErrorText(text);
}

}  // namespace app::windows
